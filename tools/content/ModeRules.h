#pragma once

#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// The house style of the challenge catalogue:
// - records' members in the order ID, Chapter, Level, Order, Tips, Answer, Diamond,
//   ImageTips (and Picture); classes in any order (Order counts within each class);
// - titles of at most 28 characters without stray spaces;
// - a tip is one sentence ending with a full stop, at most 90 characters under a picture
//   and 110 for a text-only question, never holds its whole title, and no two share one;
// - a rebus of single emoji (no joined, skin-toned, flag or keycap sequences), none twice,
//   on a medium-dark card;
// - the floors' numbers of questions per class and in all.
void CheckChallengeStyle(const RuleContent& content, std::vector<Problem>& problems);

// The infinite bank: entries' members Difficult, LevelList and statements' ID, Tips, Answer,
// Difficult, in that order; a statement is one trimmed sentence ending with a full stop, at
// most 120 characters; each difficulty holds at least what a run's first climb asks of it
// (5, 6, 6, 6 and 7), and the floors' statements per difficulty, in all, and share of true ones.
void CheckInfiniteStyle(const RuleContent& content, std::vector<Problem>& problems);

// Name lists: named by a language's text code (names_en.json ...), members BoyNameList then
// GirlNameList; a name is 3 to 16 characters with no spaces or control characters; the
// English lists hold at least 10 names each, every other list at least one.
void CheckNameStyle(const RuleContent& content, std::vector<Problem>& problems);

}  // namespace reel::rules
