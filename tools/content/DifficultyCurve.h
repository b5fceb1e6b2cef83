#pragma once

#include <array>
#include <ostream>
#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// How hard a main question is, from 1 (everyone knows the film and the picture says it)
// to 10 (a film buff's question). The game does not read it; it keeps the ladder honest.
inline constexpr int kMinDifficulty = 1;
inline constexpr int kMaxDifficulty = 10;
// How far a chapter's mean may fall below the one before it: themes differ a little.
inline constexpr double kChapterSlack = 0.5;

struct ChapterCurve {
    int chapter = 0;
    std::string title;
    int questions = 0;  // with a valid difficulty
    double mean = 0;
    int lowest = 0, highest = 0;
    std::array<double, 4> levelMeans{};  // 0 for a level without valid difficulties
};

// Every main record has a whole-number Difficulty of kMinDifficulty..kMaxDifficulty; within a
// chapter no level is easier on average than the level before it; no chapter is easier on
// average than the one before it by more than kChapterSlack.
void CheckDifficulty(const RuleContent& content, std::vector<Problem>& problems);

std::vector<ChapterCurve> DifficultyCurveOf(const RuleContent& content);
// One line per chapter: its mean, its range, its levels' means and a bar.
void PrintCurve(const std::vector<ChapterCurve>& curve, std::ostream& out);

}  // namespace reel::rules
