#pragma once

#include "challenge/ChallengeTypes.h"

namespace engine {
class Random;
}

namespace reel {

// A complete ranking: the ten steady rivals, the twenty others and the player.
inline constexpr int kRankListSize = 31;

// Rounds a drawn score to the game's steps of five: 123 → 125, 125 → 120, 120 → 125.
int FixScore(int score);

// One day's score of a generated player: role 1 from 120 to 225, role 2 from 50 to
// 225, in fives. Any other role scores nothing (0).
int DrawDayScore(int role, engine::Random& random);

// The rank shown to a player who is last of the 31, from how close the player came to
// the 30th entry's score.
int HandleMinePlayerRank(int baseScore, int myScore, engine::Random& random);

// Higher score first; equal scores put the lower role first (the player before the
// rivals, steady rivals before the others).
void SortRanking(RankList& list);

// Sorts the list, numbers it from 1, and copies the player's rank and score into
// `mine` (matched by nickname). A player who is last of a full list gets the estimate
// instead, written into the list too. When the player is not in the list, `mine` keeps
// its rank and score and no entry is touched.
void RankingPass(RankList& list, ChallengeRankPlayer& mine, engine::Random& random);

// Adds one drawn day score to every generated entry; the player's entry is unchanged.
void DrawDay(RankList& list, engine::Random& random);

}  // namespace reel
