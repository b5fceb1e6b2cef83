// The lucky wheel's draw and daily spins, and the play-time gift ladder, with the
// clock and the random numbers pinned.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <unistd.h>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "rewards/LuckyWheelManager.h"
#include "rewards/OnlineManager.h"

namespace reel {
namespace {

namespace fs = std::filesystem;

// Runs the managers against a headless, silent engine whose clock starts at a fixed morning and
// whose data folder is new for each test, so stored spins and gift counts start empty.
class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-rewards-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.dataDir = m_dir / "data";
        options.assetsDir = m_dir / "assets";
        options.now = engine::ParseLocalIso("2026-12-23T09:00:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        m_engine->Scenes().Register("Main", [] { return std::make_unique<engine::Node>("Main"); });
        m_engine->Scenes().Register("Start", [] { return std::make_unique<engine::Node>("Start"); });
        m_engine->Scenes().Load("Main");
        m_engine->Step(1.0 / 60);
    }
    void TearDown() override {
        // The engine goes first, so nothing still uses the data folder when it is deleted.
        m_engine.reset();
        fs::remove_all(m_dir);
    }
    static engine::TimePoint At(const char* local) { return *engine::ParseLocalIso(local); }
    // Whole seconds of frames for the manager.
    static void Play(OnlineManager& manager, int seconds) {
        // Sixty small steps make a second, so the manager has to carry fractions of a second from
        // one call to the next, as it does in play.
        for (int i = 0; i < seconds * 60; ++i) manager.Advance(1.0 / 60);
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
};

// The prizes are chosen so that a slot's contents reveal its prize: two have goods ids of their
// own, two are fixed at 20 and 45, the first pays 50 or more, and the last stays between 10 and
// 16.
WheelConfig SixPrizes() {
    WheelConfig config;
    config.LuckyWheelRewards = {{2001, 5, 10, true}, {2001, 20, 0, false}, {1002, 1, 0, false},
                                {2001, 45, 0, false}, {1001, 1, 0, false}, {2001, 10, 16, false}};
    return config;
}

TEST(LuckyWheelDraw, PrizeThresholdsAndAmounts) {
    // Running totals of the weights 100, 200, 50, 50, 100 and 100. A draw belongs to the first
    // prize whose total is not below it, so 100 still gives prize 0 and 101 gives prize 1.
    const std::array<int, 6> chances{100, 300, 350, 400, 500, 600};
    const std::pair<int, int> cases[] = {{0, 0}, {100, 0}, {101, 1}, {300, 1}, {301, 2}, {400, 3}, {599, 5}};
    for (auto [r, prize] : cases) EXPECT_EQ(LuckyWheelManager::PrizeIndex(r, chances), prize) << r;
    engine::Random random(2);
    for (int i = 0; i < 300; ++i) {
        // The flag multiplies the draw by ten: 5 to 9 becomes 50 to 90, and the upper bound 10 is
        // left out, so 100 must not appear.
        const int tens = LuckyWheelManager::Amount({2001, 5, 10, true}, random);
        EXPECT_TRUE(tens >= 50 && tens <= 90 && tens % 10 == 0) << tens;
    }
    EXPECT_EQ(LuckyWheelManager::Amount({2001, 7, 0, false}, random), 7);
    // Here the upper bound 5 lies below the minimum 7, so there is nothing to draw from and the
    // minimum is paid, as with the zero bound above.
    EXPECT_EQ(LuckyWheelManager::Amount({2001, 7, 5, false}, random), 7) << "a range without room pays its minimum";
}

TEST_F(RewardsTest, WheelDrawsByItsWeightsAndPutsEveryPrizeOnOneSlot) {
    LuckyWheelManager wheel(SixPrizes());
    // A fixed seed repeats the same spins on every run, so the tolerance below can't fail by
    // chance from one run to the next.
    engine::Random random(11);
    std::array<int, 6> won{};
    constexpr int kSpins = 60000;
    for (int i = 0; i < kSpins; ++i) {
        int slot = -1;
        const std::vector<GoodsInfo> slots = wheel.GetWheelGoodsInfos(random, slot);
        ASSERT_EQ(slots.size(), 6u);
        ASSERT_TRUE(slot >= 0 && slot < 6);
        // Prize 1 (20 diamonds) and prize 3 (45) are fixed and tell which prize a slot holds.
        int twenty = 0, fifty = 0;
        for (const GoodsInfo& g : slots) {
            twenty += g.GoodsId == 2001 && g.GoodsNum == 20;
            fifty += g.GoodsId == 2001 && g.GoodsNum == 45;
        }
        ASSERT_EQ(twenty, 1);
        ASSERT_EQ(fifty, 1);
        // Ids are tested first, then the fixed amounts, then the large one; what is left can only
        // be prize 5.
        const GoodsInfo& prize = slots[static_cast<std::size_t>(slot)];
        if (prize.GoodsId == 1002) ++won[2];
        else if (prize.GoodsId == 1001) ++won[4];
        else if (prize.GoodsNum == 20) ++won[1];
        else if (prize.GoodsNum == 45) ++won[3];
        else if (prize.GoodsNum >= 50) ++won[0];
        else ++won[5];
    }
    // These shares come from draws 0 to 599. Zero counts for the first prize, giving it 0 to 100,
    // which is 101 values, and the last keeps 501 to 599, which is 99. The tolerance of 0.01 is
    // several standard deviations at 60000 spins, but too wide to tell 101 from 100; the threshold
    // test above pins that edge.
    const std::array<double, 6> expected{101 / 600.0, 200 / 600.0, 50 / 600.0, 50 / 600.0, 100 / 600.0, 99 / 600.0};
    for (std::size_t i = 0; i < won.size(); ++i)
        EXPECT_NEAR(static_cast<double>(won[i]) / kSpins, expected[i], 0.01) << "prize " << i;
}

TEST_F(RewardsTest, ThreeSpinsADayOnCalendarDates) {
    LuckyWheelManager wheel(SixPrizes());
    wheel.CheckDay(At("2026-12-23T09:00:00"));
    EXPECT_EQ(wheel.GetWheelState(), WheelState::Free);
    // The argument is the kind of spin being used up, not the state to move to: using the free
    // spin leads to Video, and two video spins lead to Over.
    wheel.SetWheelState(WheelState::Free);
    EXPECT_EQ(wheel.GetWheelState(), WheelState::Video);
    wheel.SetWheelState(WheelState::Video);
    wheel.SetWheelState(WheelState::Video);
    EXPECT_EQ(wheel.GetWheelState(), WheelState::Over) << "a fourth spin is refused";

    wheel.CheckDay(At("2026-12-22T09:00:00"));  // the clock set back to yesterday
    EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate", 0), 3) << "no spins back for a clock set back";
    // Coming back to the 23rd must not look like a new day, as it would if the earlier date had
    // been stored in the step before.
    wheel.CheckDay(At("2026-12-23T22:00:00"));
    EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate", 0), 3);
    wheel.CheckDay(At("2026-12-30T08:00:00"));  // a week on: one day's spins, not seven
    EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate", 0), 0);
}

// The first number is the total play time in seconds that a gift needs, not the gap since the
// previous gift.
OnlineConfig Ladder() {
    OnlineConfig config;
    config.OnlineRewards = {{60, {{2001, 5, 0, ""}}}, {300, {{1002, 1, 0, ""}}}};
    return config;
}

TEST_F(RewardsTest, OnlineGiftsStopTheCountUntilCollectedAndStartAgainNextDay) {
    auto manager = std::make_unique<OnlineManager>(Ladder());
    manager->StartAddOnlineTime(At("2026-12-23T09:00:00"));
    Play(*manager, 59);
    EXPECT_EQ(manager->OnlineTime, 59);
    EXPECT_FALSE(manager->CurrentCanReward);
    // Five more seconds would make 64, but the count is held at 60 until the gift is taken.
    Play(*manager, 5);
    EXPECT_EQ(manager->OnlineTime, 60) << "the count waits at the gift";
    EXPECT_TRUE(manager->CurrentCanReward);
    // This call does the collecting as well as returning the goods, so the second one finds
    // nothing left to hand out.
    EXPECT_EQ(manager->SetOnlineRewardCollected().size(), 1u);
    EXPECT_TRUE(manager->SetOnlineRewardCollected().empty()) << "a gift is collected once";
    Play(*manager, 1);
    EXPECT_EQ(manager->OnlineTime, 61);
    // The next gift is due at 300, and 300 - 61 = 239.
    EXPECT_EQ(manager->SecondsToNext(), 239);

    // Time off the level screen does not count.
    m_engine->Scenes().Load("Start");
    m_engine->Step(1.0 / 60);
    // Had these three seconds counted, the total would be 64.
    Play(*manager, 3);
    EXPECT_EQ(manager->OnlineTime, 61);

    // Later the same day a new run goes on from the stored count; gift 0 stays collected.
    manager = std::make_unique<OnlineManager>(Ladder());
    m_engine->Scenes().Load("Main");
    m_engine->Step(1.0 / 60);
    // The new manager is handed nothing but the ladder, so the 61 seconds and the collected gift
    // have to come from the store.
    manager->StartAddOnlineTime(At("2026-12-23T15:00:00"));
    EXPECT_EQ(manager->OnlineTime, 61);
    EXPECT_EQ(manager->currentLevel, 1);
    EXPECT_FALSE(manager->CurrentCanReward);

    // The clock set back keeps the day; the next day starts over.
    manager = std::make_unique<OnlineManager>(Ladder());
    manager->StartAddOnlineTime(At("2026-12-22T15:00:00"));
    EXPECT_EQ(manager->OnlineTime, 61);
    manager = std::make_unique<OnlineManager>(Ladder());
    // The day changes against the 23rd even though the last start was dated the 22nd. Both the
    // count and the collected marks are cleared.
    manager->StartAddOnlineTime(At("2026-12-24T09:00:00"));
    EXPECT_EQ(manager->OnlineTime, 0);
    EXPECT_FALSE(manager->GetOnlineRewardCollectState(0));
}

}  // namespace
}  // namespace reel
