// The rules of the infinite mode on small banks written by the tests: the difficulty
// walk, the draw without repeats, unseen statements first, the aids and the best score.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/tests/TempFolder.h"
#include "infinite/AidWallet.h"
#include "infinite/InfiniteManager.h"
#include "infinite/InfiniteScoring.h"

namespace reel {
namespace {

// A bank with `sizes[d - 1]` statements of difficulty d, IDs d * 1000 + 1 ..., true and
// false in turn.
InfiniteLevelConfig MakeBank(const std::vector<int>& sizes) {
    InfiniteLevelConfig bank;
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        InfiniteLevelDifficult entry;
        entry.Difficult = static_cast<int>(p) + 1;
        for (int i = 1; i <= sizes[p]; ++i)
            entry.LevelList.push_back({entry.Difficult * 1000 + i, "Statement " + std::to_string(i),
                                       i % 2 ? "TRUE" : "FALSE", entry.Difficult});
        bank.LevelDifficultList.push_back(std::move(entry));
    }
    return bank;
}

// The difficulties of `count` draws as runs, e.g. "1x5 2x6".
std::string Walk(InfiniteManager& manager, int count) {
    std::string out;
    int last = 0, run = 0;
    bool answer = false;
    for (int i = 0; i < count; ++i) {
        const InfiniteLevelItem* item = manager.GetCurrentInfiniteLevel(i == 0, answer);
        if (!item) return out + " <none>";
        EXPECT_EQ(item->Difficult, manager.CurrentDiffcult);
        if (item->Difficult != last && run) {
            out += (out.empty() ? "" : " ") + std::to_string(last) + "x" + std::to_string(run);
            run = 0;
        }
        last = item->Difficult;
        ++run;
    }
    return out + (out.empty() ? "" : " ") + std::to_string(last) + "x" + std::to_string(run);
}

struct WalkCase {
    const char* name;
    std::vector<int> sizes;
    int draws;
    std::string walk;
};

TEST(InfiniteManagerTest, DifficultyWalkOverPoolSizes) {
    const WalkCase cases[] = {
        // The smallest bank the content allows: the climb uses every pool up, so the first
        // sweep step finds 4, 3, 2 and 1 empty too and refills each on its way to 2.
        {"smallest bank", {5, 6, 6, 6, 7}, 84, "1x5 2x6 3x6 4x6 5x7 2x6 3x6 4x6 5x7 4x6 3x6 2x6 1x5 2x6"},
        // Only the top pool runs out in the climb: the sweep goes down from 5 to 4.
        {"top pool used up", {40, 40, 40, 40, 7}, 207, "1x5 2x6 3x6 4x6 5x7 4x34 3x34 2x34 1x35 2x40"},
        {"large pools", {40, 40, 40, 40, 40}, 131, "1x5 2x6 3x6 4x6 5x40 4x34 3x34"},
        // A difficulty without statements is passed over, in the climb and in the sweep.
        {"empty difficulty", {5, 6, 0, 6, 7}, 67, "1x5 2x6 4x6 5x7 2x6 4x6 5x7 4x6 2x6 1x5 2x6 4x1"},
        // Pools smaller than the climb asks for repeat their statements rather than hang.
        {"one statement each", {1, 1, 1, 1, 1}, 33, "1x5 2x6 3x6 4x6 5x7 2x1 3x1 4x1"},
        {"one difficulty only", {3}, 40, "1x40"},
        {"empty bank", {0, 0, 0, 0, 0}, 3, " <none>"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random random(7);
        engine::WallClock clock;
        InfiniteManager manager(MakeBank(c.sizes), random, clock, nullptr);
        EXPECT_EQ(Walk(manager, c.draws), c.walk);
    }
}

TEST(InfiniteManagerTest, TheThirtiethQuestionIsTheFirstOfTheSweep) {
    engine::Random random(1);
    engine::WallClock clock;
    InfiniteManager manager(MakeBank({40, 40, 40, 40, 40}), random, clock, nullptr);
    bool answer = false;
    for (int q = 1; q <= 30; ++q) {
        manager.GetCurrentInfiniteLevel(q == 1, answer);
        if (q == 6) {
            EXPECT_EQ(manager.CurrentDiffcult, 2) << "the 6th is the first of difficulty 2";
        }
        EXPECT_EQ(manager.isRound, q == 30) << "question " << q;
    }
    EXPECT_EQ(manager.CurrentDiffcult, 5);
}

TEST(InfiniteManagerTest, NoStatementRepeatsBeforeItsPoolIsRefilled) {
    engine::Random random(11);
    engine::WallClock clock;
    InfiniteManager manager(MakeBank({40, 40, 40, 40, 40}), random, clock, nullptr);
    std::set<int> ids;
    bool answer = false;
    // 5 + 6 + 6 + 6 + 40 + 34 + 34 + 34 draws before difficulty 2 is refilled.
    for (int q = 0; q < 165; ++q) {
        const InfiniteLevelItem* item = manager.GetCurrentInfiniteLevel(q == 0, answer);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(ids.insert(item->ID).second) << "statement " << item->ID << " came twice";
        EXPECT_EQ(answer, item->Answer == "TRUE");
    }
    // A new run starts with full pools again.
    manager.GetCurrentInfiniteLevel(true, answer);
    EXPECT_EQ(manager.CurrentDiffcult, 1);
    EXPECT_EQ(manager.CanUseLevel[5].size(), 40u);
}

TEST(InfiniteManagerTest, OnlyTheCapitalWordTrueIsTrue) {
    InfiniteLevelConfig bank = ParseInfiniteLevelConfig(
        R"({"LevelDifficultList": [{"Difficult": 1, "LevelList": [
              {"ID": 1, "Tips": "a", "Answer": "true", "Difficult": 1},
              {"ID": 2, "Tips": "b", "Answer": "TRUE", "Difficult": 1},
              {"ID": 3, "Tips": "", "Answer": "TRUE", "Difficult": 1},
              {"ID": "4", "Tips": "d", "Answer": "TRUE", "Difficult": 1},
              {"ID": 5, "Tips": "e", "Answer": "TRUE", "Difficult": 2}]}]})",
        "test");
    ASSERT_EQ(bank.StatementCount(), 2u) << "an empty, mistyped or misfiled statement is left out";
    EXPECT_FALSE(bank.LevelDifficultList[0].LevelList[0].IsTrue());
    EXPECT_TRUE(bank.LevelDifficultList[0].LevelList[1].IsTrue());
    EXPECT_EQ(ParseInfiniteLevelConfig("{not json", "test").StatementCount(), 0u);
}

// Two runs on one store: the second meets what the first did not, first.
TEST(InfiniteManagerTest, UnseenStatementsComeFirstAcrossRuns) {
    engine::TempFolder folder;
    const auto file = folder.Path() / "prefs.db";
    engine::WallClock clock;
    // Difficulty -> ids drawn in the climb of one run (5, 6, 6, 6 and 7).
    auto climb = [&](std::uint64_t seed) {
        auto store = engine::KeyValueStore::Open(file);
        engine::Random random(seed);
        InfiniteManager manager(MakeBank({10, 10, 10, 10, 10}), random, clock, store.get());
        std::vector<std::vector<int>> drawn(6);
        bool answer = false;
        for (int q = 0; q < 30; ++q) {
            const InfiniteLevelItem* item = manager.GetCurrentInfiniteLevel(q == 0, answer);
            drawn[item->Difficult].push_back(item->ID);
        }
        return drawn;
    };
    const auto first = climb(1);
    const auto second = climb(2);
    for (int d = 1; d <= 5; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        const std::set<int> before(first[d].begin(), first[d].end());
        const std::size_t unseen = 10 - before.size();
        for (std::size_t i = 0; i < second[d].size(); ++i)
            EXPECT_EQ(before.count(second[d][i]) == 0, i < unseen) << "draw " << i << " of the second run";
    }
    // Difficulty 1 was met whole in the second run; a third run starts a new round from
    // what the second run did not show.
    const auto third = climb(3);
    const std::set<int> second1(second[1].begin(), second[1].end());
    for (int id : third[1]) EXPECT_EQ(second1.count(id), 0u) << id;
}

class FakeWallet : public AidWallet {
public:
    FakeWallet(int props, int diamonds) : props(props), diamonds(diamonds) {}
    int Diamonds() const override { return diamonds; }
    int Props(PropType) const override { return props; }
    void TakeProp(PropType) override { --props; }
    void SpendDiamonds(int price) override { diamonds -= price; }
    void LogCost(const std::string& item, int amount) override { log += item + "=" + std::to_string(amount); }
    int props, diamonds;
    std::string log;
};

TEST(InfiniteManagerTest, AidsTakeAnItemFirstThenDiamonds) {
    struct Case {
        int kind, props, diamonds;
        bool paid;
        int propsAfter, diamondsAfter;
        const char* log;
    } cases[] = {
        {1001, 1, 0, true, 0, 0, "1001=1"},      {1001, 0, 20, true, 0, 0, "2001=20"},
        {1001, 0, 19, false, 0, 19, ""},         {1002, 2, 500, true, 1, 500, "1002=1"},
        {1002, 0, 120, true, 0, 0, "2001=120"},  {1002, 0, 119, false, 0, 119, ""},
        // A skip is never taken from items, even when some are owned.
        {1003, 5, 25, true, 5, 5, "2001=20"},    {1003, 5, 19, false, 5, 19, ""},
        // Not aids of this mode: never free, whatever the balance.
        {1004, 3, 1000, false, 3, 1000, ""},     {2001, 0, 0, false, 0, 0, ""},
        {0, 0, 0, false, 0, 0, ""},
    };
    engine::Random random(1);
    engine::WallClock clock;
    InfiniteManager manager(MakeBank({5}), random, clock, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.props) + " items, " +
                     std::to_string(c.diamonds) + " diamonds");
        FakeWallet wallet(c.props, c.diamonds);
        EXPECT_EQ(manager.MinusDrop(c.kind, wallet), c.paid);
        EXPECT_EQ(wallet.props, c.propsAfter);
        EXPECT_EQ(wallet.diamonds, c.diamondsAfter);
        EXPECT_EQ(wallet.log, c.log);
    }
    EXPECT_EQ(InfiniteManager::GetDropPrice(1001), 20);
    EXPECT_EQ(InfiniteManager::GetDropPrice(1002), 120);
    EXPECT_EQ(InfiniteManager::GetDropPrice(1003), 20);
    EXPECT_EQ(InfiniteManager::GetDropPrice(1004), 0);
}

TEST(InfiniteManagerTest, StreakScoringTable) {
    struct Case {
        int streak, points;
        float seconds;
    } cases[] = {{0, 0, 0},   {1, 30, 1},   {2, 40, 2},   {3, 50, 4},   {4, 60, 8},
                 {5, 70, 16}, {6, 80, 16},  {40, 420, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(infinite::StreakPoints(c.streak), c.points) << c.streak;
        EXPECT_EQ(infinite::StreakSeconds(c.streak), c.seconds) << c.streak;
    }
}

TEST(InfiniteManagerTest, BestScoreIsKeptAndOnlyBeaten) {
    engine::TempFolder folder;
    const auto file = folder.Path() / "prefs.db";
    engine::Random random(1);
    engine::WallClock clock;
    struct Step {
        int score, oldBest;
        bool isNew;
    } steps[] = {{0, 0, false}, {120, 0, true}, {100, 120, false}, {120, 120, false}, {150, 120, true}};
    for (const Step& s : steps) {
        auto store = engine::KeyValueStore::Open(file);  // each run on a store opened afresh
        InfiniteManager manager(MakeBank({5}), random, clock, store.get());
        bool isNew = true;
        EXPECT_EQ(manager.GetInfiniteHighScore(s.score, isNew), s.oldBest) << s.score;
        EXPECT_EQ(isNew, s.isNew) << s.score;
    }
    EXPECT_EQ(engine::KeyValueStore::Open(file)->GetInt(InfiniteManager::kHighScoreKey), 150);
}

TEST(InfiniteManagerTest, LifeInterstitialWaitsForANewDayAndTheCoolDown) {
    engine::Random random(1);
    engine::WallClock clock;
    clock.Pin(*engine::ParseLocalIso("2026-12-23T10:00:00"));
    InfiniteManager manager(MakeBank({5}), random, clock, nullptr);
    EXPECT_TRUE(manager.LifeInterstitialDue("", false));
    EXPECT_FALSE(manager.LifeInterstitialDue("", true)) << "the cool-down runs";
    EXPECT_TRUE(manager.LifeInterstitialDue("2026-12-22T00:00:00", false));
    EXPECT_FALSE(manager.LifeInterstitialDue("2026-12-23T00:00:00", false)) << "already today";
    EXPECT_TRUE(manager.LifeInterstitialDue("garbage", false));
}

}  // namespace
}  // namespace reel
