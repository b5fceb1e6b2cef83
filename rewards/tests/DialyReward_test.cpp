// The sign-in calendar over real calendar days, with the store of a data manager.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/tests/CoreTestSupport.h"
#include "rewards/DialyReward.h"

namespace reel {
namespace {

using testing::EngineFixture;
namespace fs = std::filesystem;

class DialyRewardTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dm = DataManager::Create("http://127.0.0.1:9");
        ASSERT_NE(dm, nullptr);
    }
    static engine::TimePoint At(const char* iso) { return *engine::ParseLocalIso(iso); }
    // The home screen's visit on that day: claims when the calendar offers one.
    bool Visit(const char* iso) {
        const engine::TimePoint now = At(iso);
        return DialyRewardOpen(*dm, now) && RecordDialyClaim(*dm, now);
    }
    DataManager* dm = nullptr;
};

TEST_F(DialyRewardTest, OneClaimPerDayMissedDaysKeepTheSequenceAndDaySevenRestarts) {
    // Monday, then Thursday: the calendar moves one day per claim, not per date.
    EXPECT_EQ(GiftOf(dm->GetDialyRewarded(), dm->GetIsFirstWeek()), DialyGift::Diamonds);
    EXPECT_TRUE(Visit("2026-12-21T09:00:00"));
    EXPECT_FALSE(Visit("2026-12-21T23:59:00"));  // same day: closed
    EXPECT_EQ(GiftOf(dm->GetDialyRewarded(), dm->GetIsFirstWeek()), DialyGift::Avatar);  // first week's day 2
    EXPECT_TRUE(Visit("2026-12-24T08:00:00"));
    EXPECT_EQ(dm->GetDialyRewarded(), 2);
    EXPECT_EQ(GiftOf(dm->GetDialyRewarded(), true), DialyGift::Diamonds);
    const char* days[] = {"2026-12-25T08:00:00", "2026-12-26T08:00:00", "2026-12-27T08:00:00",
                          "2026-12-28T08:00:00", "2026-12-29T08:00:00"};
    const DialyGift gifts[] = {DialyGift::Diamonds, DialyGift::Box4, DialyGift::Diamonds, DialyGift::Diamonds,
                              DialyGift::Box7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GiftOf(dm->GetDialyRewarded(), dm->GetIsFirstWeek()), gifts[i]) << i;
        EXPECT_TRUE(Visit(days[i])) << days[i];
    }
    EXPECT_EQ(dm->GetDialyRewarded(), 7);
    EXPECT_FALSE(Visit("2026-12-29T22:00:00"));  // the seventh claim's own day stays closed
    EXPECT_EQ(dm->GetDialyRewarded(), 7);
    EXPECT_TRUE(dm->GetIsFirstWeek());
    // A later day starts the next cycle and ends the first week: day 2 is ordinary then.
    EXPECT_TRUE(Visit("2027-01-02T10:00:00"));
    EXPECT_EQ(dm->GetDialyRewarded(), 1);
    EXPECT_FALSE(dm->GetIsFirstWeek());
    EXPECT_EQ(GiftOf(dm->GetDialyRewarded(), dm->GetIsFirstWeek()), DialyGift::Diamonds);
}

TEST_F(DialyRewardTest, MovingTheClockNeverPaysTwiceNorAWeekAtOnce) {
    EXPECT_TRUE(Visit("2026-12-23T09:00:00"));
    // Back to yesterday and forward again: nothing more that day or the one before.
    EXPECT_FALSE(Visit("2026-12-22T09:00:00"));
    EXPECT_FALSE(Visit("2026-12-23T18:00:00"));
    EXPECT_EQ(dm->GetDialyRewarded(), 1);
    // A week ahead pays one day, once.
    EXPECT_TRUE(Visit("2026-12-30T09:00:00"));
    EXPECT_FALSE(Visit("2026-12-30T09:05:00"));
    EXPECT_EQ(dm->GetDialyRewarded(), 2);
    // Back from that week: closed until a date after the last claim.
    EXPECT_FALSE(Visit("2026-12-24T09:00:00"));
    EXPECT_TRUE(Visit("2026-12-31T00:00:01"));
    EXPECT_EQ(dm->GetDialyRewarded(), 3);
    // A claim recorded directly (a second press) on a closed day records nothing.
    EXPECT_FALSE(RecordDialyClaim(*dm, At("2026-12-31T12:00:00")));
    EXPECT_EQ(dm->GetDialyRewarded(), 3);
}

TEST_F(DialyRewardTest, ADamagedClaimDateOffersTodayOnce) {
    dm->SetDialyRewarded(2);
    dm->SetDialyRewardedTime("not a date");
    EXPECT_TRUE(Visit("2026-12-23T09:00:00"));
    EXPECT_EQ(dm->GetDialyRewarded(), 3);
    EXPECT_FALSE(Visit("2026-12-23T10:00:00"));
}

TEST_F(DialyRewardTest, AmountsComeFromThePackagedCalendar) {
    const DialyRewardConfig packaged =
        DialyRewardConfig::Load(fs::path(REEL_SOURCE_DIR) / "content" / "rewards" / "signin.json");
    EXPECT_EQ(packaged.DiamondArray[3], 150);
    EXPECT_EQ(packaged.DiamondArray[6], 250);
    const DialyRewardConfig missing = DialyRewardConfig::Load(m_root / "none.json");
    EXPECT_EQ(missing.DiamondArray, DialyRewardConfig{}.DiamondArray);
}

}  // namespace
}  // namespace reel
