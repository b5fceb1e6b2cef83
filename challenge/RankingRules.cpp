#include "challenge/RankingRules.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace reel {

namespace {

// A uniform integer from a to b, both included.
int Between(engine::Random& random, int a, int b) { return random.Range(a, b + 1); }

}  // namespace

int FixScore(int score) { return score / 10 * 10 + (score % 10 <= 4 ? 5 : 0); }

int DrawDayScore(int role, engine::Random& random) {
    if (role != 1 && role != 2) return 0;
    const int r = role == 1 ? Between(random, 50, 89) : Between(random, 20, 89);
    return FixScore(r * 250 / 100);
}

int HandleMinePlayerRank(int baseScore, int myScore, engine::Random& random) {
    const float x = static_cast<float>(myScore) * 100.0f / static_cast<float>(baseScore);
    if (std::isnan(x)) return 8000;
    struct Band {
        float from;
        int low, high;
    };
    static constexpr Band kBands[] = {{95, 30, 39},      {90, 41, 59},       {85, 61, 79},     {80, 81, 99},
                                      {75, 101, 199},    {70, 201, 399},     {65, 401, 599},   {60, 601, 799},
                                      {55, 801, 999},    {50, 1001, 1499},   {45, 1500, 2498}, {40, 2500, 2500},
                                      {35, 3000, 3000},  {20, 5000, 5000}};
    for (const Band& band : kBands)
        if (x >= band.from) return band.low == band.high ? band.low : Between(random, band.low, band.high);
    return 8000;
}

void SortRanking(RankList& list) {
    // Stable, so that a seed gives the same list every time.
    std::stable_sort(list.begin(), list.end(), [](const ChallengeRankPlayer& a, const ChallengeRankPlayer& b) {
        if (a.Score != b.Score) return a.Score > b.Score;
        return a.Role < b.Role;
    });
}

void RankingPass(RankList& list, ChallengeRankPlayer& mine, engine::Random& random) {
    SortRanking(list);
    ChallengeRankPlayer* mineInList = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].Rank = static_cast<int>(i) + 1;
        if (list[i].Nick == mine.Nick) {
            mine.Rank = list[i].Rank;
            mine.Score = list[i].Score;
            mineInList = &list[i];
        }
    }
    // The estimate replaces a rank only when this list's last entry is the player's
    // own: a rank left over from an earlier list must not renumber a rival.
    if (mineInList && list.size() == static_cast<std::size_t>(kRankListSize) && mineInList == &list.back()) {
        const int estimate = HandleMinePlayerRank(list[list.size() - 2].Score, mine.Score, random);
        mine.Rank = estimate;
        mineInList->Rank = estimate;
    }
}

void DrawDay(RankList& list, engine::Random& random) {
    for (ChallengeRankPlayer& p : list)
        if (p.Role == 1 || p.Role == 2) p.Score += DrawDayScore(p.Role, random);
}

}  // namespace reel
