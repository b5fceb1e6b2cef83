#pragma once

#include <vector>

#include "tools/content/AuthoringContent.h"

namespace reel::rules {

// The reward and task files and the avatar list, as the game pays them out:
// - tasks/tasks.json: the five normal kinds (101-105) with three tiers each and the four
//   extra kinds (201-204) with one; tiers' Cost rising within 1..999, each paying one fixed
//   diamond item and one fixed star item; the gift track's five levels, whose boxes hold
//   diamonds, time and hint at most once each and never pay fewer diamonds than a lower
//   box, every level needing at least the most stars one tier pays, the normal tasks paying
//   enough stars for the top box, and a full day paying at most 200 diamonds;
// - rewards/signin.json: seven positive amounts, GiftDay [2, 4, 7], days 4 and 7 showing
//   their boxes' 150 and 250, ordinary days never falling and at most 100;
// - rewards/wheel.json: six prizes on the fixed thresholds 100, 300, 350, 400, 500, 600 of
//   ids 2001, 1001 and 1002, at most 30 diamonds a spin on average and items rarer than a third;
// - rewards/online.json: whole-minute rising times, diamonds listed first, at most three items
//   a card and 120 diamonds a day;
// - rewards/collection.json: gift 0 after chapter 3 and gift i after chapter 5 i, one per five
//   chapters of the ladder, paying unlockChapter + 100 diamonds and one hint or one delete;
// - rewards/achievements.json: IDs 1.. with the scores 50, 100, 200, 350, 500, 800, 1000,
//   1500, 2000;
// - avatars/avatars.json: Id, Chapter, Diamond, Sprite, Picture in that order; Id the avatar
//   number - 1 and Sprite "avatar_" + number; avatars 1 and 2 free, every other one locked by
//   a chapter of the ladder, a price or both (and every kind used); one emoji each, none twice,
//   on a medium-dark card that no other avatar has; the floor's number of avatars;
// - config/spread.json stays an empty promotion list;
// - hints, deletes and time come at most three at a time; members in the order the game
//   writes them.
void CheckRewardStyle(const RuleContent& content, std::vector<Problem>& problems);

}  // namespace reel::rules
