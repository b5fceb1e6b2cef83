#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "infinite/InfiniteLevelConfig.h"
#include "infinite/SeenStatements.h"

namespace engine {
class KeyValueStore;
class Random;
class WallClock;
}  // namespace engine

namespace reel {

class AidWallet;

// The rules of the infinite mode that do not depend on the screen: the order in which
// difficulties are visited, the draw of the next statement without repetition, the
// aids' prices and payment, and the stored best score. One per visit of the "Infinite"
// scene; the random numbers, the clock and the store come from the caller, so tests pin
// all three.
class InfiniteManager {
public:
    static constexpr const char* kHighScoreKey = "infinitemodehighscore";
    static constexpr int kTopDifficulty = 5;

    static InfiniteManager* instance;

    // `store` may be null (nothing persists then).
    InfiniteManager(InfiniteLevelConfig bank, engine::Random& random, const engine::WallClock& clock,
                    engine::KeyValueStore* store);
    ~InfiniteManager();
    InfiniteManager(const InfiniteManager&) = delete;
    InfiniteManager& operator=(const InfiniteManager&) = delete;

    // The next statement (`isFirst` for the first of a run); AnswerTrue tells whether true
    // is the right answer. Null only when the bank holds no statement at all.
    const InfiniteLevelItem* GetCurrentInfiniteLevel(bool isFirst, bool& AnswerTrue);
    // A fresh pool for difficulty `dif`: the IDs of its statements, ascending.
    std::vector<int> GetDiffcultLevels(int dif) const;
    const InfiniteLevelItem* GetInfiniteLevelData(int diffcult, int levelID) const;

    // Pays for one use of an aid: an item first (time, hint), else diamonds. False when
    // the player can pay neither, and for any kind that is not an aid of this mode.
    bool MinusDrop(int kind, AidWallet& wallet) const;
    // 20, 120, 20 for time, hint, skip; 0 for any other kind.
    static int GetDropPrice(int kind);

    // The best score stored before this call; stores `currentScore` when it is higher
    // and then sets isNewHingh.
    int GetInfiniteHighScore(int currentScore, bool& isNewHingh);

    // Whether the skip of the extra-heart offer may show an interstitial: no stored
    // date or today later than it, and the interstitial cool-down not running.
    bool LifeInterstitialDue(std::string_view lastHomeInterstitialTime, bool levelCD) const;

    const InfiniteLevelConfig& LevelAsset() const { return m_levelAsset; }
    const SeenStatements& Seen() const { return m_seen; }

    // Run state (public for the screen's checks and the tests).
    int CurrentDiffcult = 1;
    int AddLevelNum = 0;
    bool isRound = false;
    bool isMinusDiffcult = false;
    std::map<int, std::vector<int>> CanUseLevel;

private:
    void StepDifficulty();
    // Refills the current pool and moves one step along the sweep 5, 4 ... 1, 2 ... 5, 4.
    void RefillAndMove();
    int DrawFromPool(std::vector<int>& pool);
    const InfiniteLevelDifficult* Entry(int dif) const;

    InfiniteLevelConfig m_levelAsset;
    engine::Random& m_random;
    const engine::WallClock& m_clock;
    engine::KeyValueStore* m_store;
    SeenStatements m_seen;
};

}  // namespace reel
