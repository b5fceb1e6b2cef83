/*
 * Checks that the main questions get harder within each chapter and along the ladder, and prints
 * the same figures as a table. CurveOf reduces a chapter to its means and range for both
 * CheckDifficulty and DifficultyCurveOf, and PrintCurve formats the result. Questions without a
 * valid difficulty are left out of the figures, so CheckDifficulty compares only chapters in which
 * every question has one.
 */
#include "tools/content/DifficultyCurve.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace reel::rules {
namespace {

std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

bool Valid(const RuleQuestion& q) {
    return q.difficulty && *q.difficulty >= kMinDifficulty && *q.difficulty <= kMaxDifficulty;
}

ChapterCurve CurveOf(const RuleChapter& chapter) {
    ChapterCurve c;
    c.chapter = chapter.number;
    c.title = chapter.title;
    std::array<int, 4> levelSums{}, levelCounts{};
    int sum = 0;
    for (const RuleQuestion& q : chapter.questions) {
        if (!Valid(q)) continue;
        const int d = *q.difficulty;
        // The first valid question sets both ends of the range, so these two lines must run before
        // questions is incremented.
        c.lowest = c.questions == 0 ? d : std::min(c.lowest, d);
        c.highest = c.questions == 0 ? d : std::max(c.highest, d);
        ++c.questions;
        sum += d;
        // A question with a level outside 1 to 4 still counts in the chapter's mean, but in no
        // level's.
        if (q.level >= 1 && q.level <= 4) {
            levelSums[static_cast<std::size_t>(q.level - 1)] += d;
            ++levelCounts[static_cast<std::size_t>(q.level - 1)];
        }
    }
    // The cast avoids integer division: 4, 5 and 5 give 4.67, not 4. With no valid question the
    // mean stays 0.
    if (c.questions) c.mean = static_cast<double>(sum) / c.questions;
    for (std::size_t l = 0; l < 4; ++l)
        if (levelCounts[l]) c.levelMeans[l] = static_cast<double>(levelSums[l]) / levelCounts[l];
    return c;
}

}  // namespace

void CheckDifficulty(const RuleContent& content, std::vector<Problem>& problems) {
    const std::string range = std::to_string(kMinDifficulty) + " to " + std::to_string(kMaxDifficulty);
    const ChapterCurve* previous = nullptr;
    std::vector<ChapterCurve> curve;
    // previous points into this vector. Reserving one place per chapter keeps push_back from
    // moving the elements and leaving that pointer dangling.
    curve.reserve(content.chapters.size());
    for (const RuleChapter& chapter : content.chapters) {
        bool complete = !chapter.questions.empty();
        for (const RuleQuestion& q : chapter.questions) {
            if (Valid(q)) continue;
            complete = false;
            if (!q.hasDifficulty)
                problems.push_back({q.file, q.label, "missing \"Difficulty\" (" + range + ": how hard the question is)"});
            else if (!q.difficulty)
                problems.push_back({q.file, q.label, "\"Difficulty\" must be a whole number, " + range});
            else
                problems.push_back(
                    {q.file, q.label, "Difficulty " + std::to_string(*q.difficulty) + " is outside " + range});
        }
        curve.push_back(CurveOf(chapter));
        const ChapterCurve& c = curve.back();
        if (!complete) {
            // An incomplete chapter has no reliable mean, so neither it nor the chapter right
            // after it is compared with its predecessor.
            previous = nullptr;
            continue;
        }
        // The 1e-9 absorbs rounding, so levels with equal means pass.
        for (std::size_t l = 1; l < 4; ++l)
            if (c.levelMeans[l] + 1e-9 < c.levelMeans[l - 1])
                problems.push_back({chapter.file, "",
                                    "level " + std::to_string(l + 1) + " is easier (mean difficulty " +
                                        OneDecimal(c.levelMeans[l]) + ") than level " + std::to_string(l) + " (" +
                                        OneDecimal(c.levelMeans[l - 1]) + "); a chapter climbs from level 1 to 4"});
        // After a chapter with mean 5.0, a mean of 4.5 still passes and 4.4 is reported.
        if (previous && c.mean + kChapterSlack + 1e-9 < previous->mean)
            problems.push_back({chapter.file, "",
                                "chapter " + std::to_string(c.chapter) + " is easier (mean difficulty " +
                                    OneDecimal(c.mean) + ") than chapter " + std::to_string(previous->chapter) + " (" +
                                    OneDecimal(previous->mean) + "); the ladder climbs"});
        previous = &c;
    }
}

std::vector<ChapterCurve> DifficultyCurveOf(const RuleContent& content) {
    std::vector<ChapterCurve> out;
    for (const RuleChapter& chapter : content.chapters) out.push_back(CurveOf(chapter));
    return out;
}

void PrintCurve(const std::vector<ChapterCurve>& curve, std::ostream& out) {
    out << "chapter  mean  range  level 1   2    3    4   title\n";
    for (const ChapterCurve& c : curve) {
        char line[160];
        std::snprintf(line, sizeof line, "%7d  %4.1f  %2d-%-2d  %5.1f %4.1f %4.1f %4.1f   ", c.chapter, c.mean, c.lowest,
                      c.highest, c.levelMeans[0], c.levelMeans[1], c.levelMeans[2], c.levelMeans[3]);
        // The title is streamed separately, so its length cannot overrun the fixed buffer. The bar
        // has four marks per point, rounded: a mean of 5.3 gives 21.
        out << line << c.title << "  " << std::string(static_cast<std::size_t>(c.mean * 4 + 0.5), '#') << "\n";
    }
}

}  // namespace reel::rules
