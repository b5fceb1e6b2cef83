#pragma once

#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// The house style of the main ladder, beyond what makes a record readable:
// - a chapter file's members in the order Chapter, Title, Card, LevelList; a Title of at
//   most 24 characters that no other chapter has; a Card "#RRGGBB" in capitals, one per chapter;
// - a record's members in the order ID, Chapter, Level, Order, Tips, Answer, Diamond,
//   ImageTips, Picture, Difficulty; Diamond 2; ImageTips "movie" + (ID + 1) in chapter 1 and
//   "new-movie-" + (ID + 1) after it; every record has a Picture;
// - 2 to 4 answers in chapters 1 to 5 and 4 after them (and the floor's share with four);
//   titles of at most 28 characters without stray spaces; no film is the right answer twice;
// - a tip is one sentence of at most 90 characters that starts with a capital, ends with
//   a full stop (or ! or ?), quotes no dialogue, says something (four words or more), never
//   holds its whole title, and no two questions share one;
// - no rebus twice; a card tint medium-dark (relative luminance 0.015 to 0.30), another
//   than the question before's, and the floor's number of tints per chapter.
void CheckLadderStyle(const RuleContent& content, std::vector<Problem>& problems);

// Title and tip lengths and the card tint range both catalogues share.
inline constexpr std::size_t kMaxTitle = 28;
inline constexpr std::size_t kMaxChapterTitle = 24;
inline constexpr std::size_t kMaxPictureTip = 90;
inline constexpr double kMinCardLuminance = 0.015;
inline constexpr double kMaxCardLuminance = 0.30;

// Problems of one answer title (stray spaces, length), for either catalogue.
void CheckTitleStyle(const RuleQuestion& q, std::vector<Problem>& problems);
// A card tint's problem (capitals, medium-dark), or nothing.
std::optional<std::string> CardProblem(const std::string& card);
// The rebus as compared for repeats: U+FE0F and spaces do not change the picture.
std::string RebusKey(const std::string& emoji);

}  // namespace reel::rules
