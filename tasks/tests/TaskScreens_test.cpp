// The task screens and the sign-in calendar played through the automation driver on
// a small catalogue, with the packaged task tiers and calendar.
#include "level/tests/LevelFixture.h"

#include "gameui/AccessibilityOptions.h"
#include "home/StartManager.h"
#include "tasks/TaskDialog.h"
#include "tasks/TaskManager.h"

namespace reel::testing {
namespace {

class TaskScreensTest : public LevelPlayTest {
protected:
    void RegisterMoreScenes(engine::Engine& engine) override {
        const fs::path config = m_dir / "assets" / "config";
        for (const char* file : {"tasks/tasks.json", "rewards/signin.json"}) {
            const fs::path from = fs::path(REEL_SOURCE_DIR) / "content" / file;
            fs::copy_file(from, config / from.filename(), fs::copy_options::overwrite_existing);
        }
        TaskManager::Create();
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
    }
    TaskManager& Tasks() { return *TaskManager::Instance(); }
};

TEST_F(TaskScreensTest, ACollectedTierIsCollectedOnlyWhenItsStarHasLanded) {
    for (int order = 1; order <= 3; ++order) AnswerRight(order);
    ASSERT_FALSE(Tasks().GetCurrentTaskList().empty());
    const Task first = Tasks().GetCurrentTaskList()[0];
    ASSERT_EQ(first.ID, 101);
    ASSERT_EQ(first.Cost, 3);
    EXPECT_TRUE(first.IsDone());
    GoOnAfterLevel(false);

    // Level play's button counts the tier ready to collect.
    Run("expect Main/TaskIcon/CountImageGO visible true");
    Run("expect Main/TaskIcon/CountImageGO/CountText text 1");
    Run("tap Main/TaskIcon/BtIconGO");
    Run("wait 0.8");
    Run("expect Main/TaskDialog visible true");
    Run("expect Main/TaskDialog/BackImage/GiftBar/GiftFillText text 0/3");
    const int diamonds = Pref("Diamond");
    Run("tap Main/TaskDialog/BackImage/TaskView1/CollectButton");
    // The diamonds are paid at once; the tier waits for its star.
    EXPECT_EQ(Pref("Diamond"), diamonds + 2);
    Run("wait 0.3");
    Run("expect Main/TaskDialog/BackImage/StarFlyImage1 visible true");
    Run("expect Main/TaskDialog/BackImage/TaskView1/XzImage visible true");
    EXPECT_TRUE(Tasks().GetTask(first.OwnID())->IsDone());
    // A second press (Return on the ringed button) pays nothing more.
    Run("key Return");
    EXPECT_EQ(Pref("Diamond"), diamonds + 2);
    Run("wait 0.5");
    Run("expect Main/TaskDialog/BackImage/StarFlyImage1 visible false");
    EXPECT_TRUE(Tasks().GetTask(first.OwnID())->IsGot());
    EXPECT_EQ(Tasks().GetCurrentStar(), 1);
    Run("wait 0.4");
    Run("expect Main/TaskDialog/BackImage/GiftBar/GiftFillText text 1/3");
    Run("expect Main/TaskIcon/CountImageGO visible false");
    EXPECT_EQ(m_engine->Store().GetString("Task_CurrentTaskStatus", ""), "101_3_2;101_8_0;101_15_0;");
    // Escape closes the list and play goes on.
    Run("key Escape");
    Run("expect Main/TaskDialog visible false");
}

TEST(TaskCountdownTest, SecondsToMidnightAndTheirText) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{3661, "01:01:01"}, {59, "00:59"}, {0, "00:00"}, {3600, "01:00:00"}, {86400, "24:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(TaskDialog::FormatToTime(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(TaskDialog::GetTodayTime(*engine::ParseLocalIso("2026-12-24T23:59:00")), 61);
    EXPECT_EQ(TaskDialog::GetTodayTime(*engine::ParseLocalIso("2026-12-24T00:00:00")), 86401);
}

TEST_F(TaskScreensTest, TheTopBoxPaysOnOpeningAndOnlyOnceThatDay) {
    // Every tier of the day's last task collected with the top level reached: the box waits.
    TaskManager& tm = Tasks();
    tm.SetCurrentGiftLevel(tm.MaxGiftLevel);
    tm.SetCurrentGiftStatus(1);
    ASSERT_TRUE(tm.CanGotGift());
    const TaskGiftInfo* box = tm.GetGiftInfo(tm.MaxGiftLevel);
    ASSERT_NE(box, nullptr);
    int boxDiamonds = 0;
    for (const TaskRewardItem& item : box->taskRewardItemList)
        if (item.ID == 2001) boxDiamonds = item.Count;
    const int diamonds = Pref("Diamond");
    Run("tap Main/TaskIcon/BtIconGO");
    Run("wait 0.8");
    Run("expect Main/TaskDialog/BackImage/GiftPanel visible true");
    // Credited as the box shows, before any animation.
    EXPECT_GE(Pref("Diamond"), diamonds + boxDiamonds);
    EXPECT_EQ(tm.GetCurrentGiftStatus(), 2);
    Run("key Return");  // the box is the ringed button
    Run("wait 12");
    Run("expect Main/TaskDialog visible false");
    EXPECT_FALSE(tm.IsGetting);
    const int after = Pref("Diamond");
    // A new run the same day: the opened box stays opened.
    Restart();
    EXPECT_FALSE(TaskManager::Instance()->CanGotGift());
    Run("tap Main/TaskIcon/BtIconGO");
    Run("wait 0.8");
    Run("expect Main/TaskDialog/BackImage/GiftPanel visible false");
    EXPECT_EQ(Pref("Diamond"), after);
}

TEST_F(TaskScreensTest, MidnightWithTheListOpenStartsTheNewDaysList) {
    AnswerRight(1);
    EXPECT_EQ(Tasks().GetCurrentTaskData(), 1);
    Run("clock 2026-12-23T23:59:57");
    Run("tap Main/TaskIcon/BtIconGO");
    Run("wait 1");
    Run("expect Main/TaskDialog/BackImage/TaskView1/FillTrack/FillText text 1/3");
    Run("wait 3");
    Run("expect Main/TaskDialog/BackImage/TaskView1/FillTrack/FillText text 0/3");
    EXPECT_EQ(m_engine->Store().GetString("Task_GiftCycle", ""), "2026-12-24T00:00:00");
    const std::string countdown = Text("Main/TaskDialog/BackImage/TaskTimeText");
    EXPECT_NE(countdown.find("23:59:5"), std::string::npos) << countdown;
    // Back to yesterday: the day already started is not started again.
    Run("key Escape");
    AnswerRight(2);
    Run("clock 2026-12-23T23:00:00");
    Run("tap Main/TaskIcon/BtIconGO");
    Run("wait 1");
    Run("expect Main/TaskDialog/BackImage/TaskView1/FillTrack/FillText text 1/3");
}

class SignInTest : public TaskScreensTest {
protected:
    std::string FirstScene() const override { return "Start"; }
    bool SignInClaimed() const override { return false; }
};

TEST_F(SignInTest, TheHomeScreenOffersOneClaimADayThenTheTaskList) {
    Run("wait 1.6");  // the loading animation, then 0.25 s
    Run("expect Start/DialyRewardDialog visible true");
    Run("expect Start/DialyRewardDialog/BackImage/DayContainer/DayItem1/ImgKuang visible true");
    // Day 2 of the very first week shows the avatar instead of an amount.
    Run("expect Start/DialyRewardDialog/BackImage/DayContainer/DayItem2/ImgHeadIcon visible true");
    const int diamonds = Pref("Diamond");
    Run("wait 1.8");
    Run("tap Start/DialyRewardDialog/BackImage/VideoPart/BtNoThanks");
    EXPECT_EQ(Pref("Diamond"), diamonds + 10);
    Run("wait 2");
    Run("expect Start/DialyRewardDialog visible false");
    // Closing hands over to the task list.
    Run("expect Start/TaskDialog visible true");
    Run("key Escape");
    Run("expect Start/TaskDialog visible false");

    // The same day again: no calendar, and back-dating the clock gives nothing either.
    Restart();
    Run("clock 2026-12-22T10:00:00");  // during the loading animation
    Run("wait 2");
    Run("expect Start/DialyRewardDialog visible false");
    EXPECT_EQ(m_engine->Store().GetInt("DialyRewarded", 0), 1);

    // The next day: day 2, the avatar, collected without a video.
    Restart();
    Run("clock 2026-12-24T09:00:00");
    Run("wait 1.6");
    Run("expect Start/DialyRewardDialog visible true");
    Run("expect Start/DialyRewardDialog/BackImage/CollectPart visible true");
    Run("expect Start/DialyRewardDialog/BackImage/VideoPart visible false");
    Run("wait 0.8");
    Run("key Return");  // the main button opens the gift
    Run("wait 1.6");
    Run("expect Start/DialyRewardDialog/BackImage/GiftPanel/ImgAvatar visible true");
    Run("tap Start/DialyRewardDialog/BackImage/GiftPanel/BtGiftCollect");
    Run("wait 0.5");
    EXPECT_EQ(m_engine->Store().GetInt("DialyRewarded", 0), 2);
    EXPECT_EQ(m_engine->Store().GetInt("dialyrewardheadiconisget", 0), 1);
    EXPECT_EQ(Pref("Diamond"), diamonds + 10);
}

// The day's tick is seen before the card fades, with motion and under reduced motion
// (where the diamonds land at once and the card used to fade before the tick came).
TEST_F(SignInTest, TheDaysTickShowsBeforeTheCardFades) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        if (reduced) {
            Restart();
            m_engine->Store().SetInt("DialyRewarded", 0);
            m_engine->Store().SetString("DialyRewardedTime", "");
        }
        ApplyAccessibility(*m_engine, {0, false, reduced});
        Run("wait 1.6");
        Run("expect Start/DialyRewardDialog visible true");
        Run("wait 1.8");
        Run("tap Start/DialyRewardDialog/BackImage/VideoPart/BtNoThanks");
        auto* dialog = m_engine->Scenes().Find("Start")->Find("DialyRewardDialog");
        auto* tick = dialog->Find("BackImage/DayContainer/DayItem1/ImgShadow/ImgCheck");
        ASSERT_NE(tick, nullptr);
        bool seen = false;
        for (int i = 0; i < 60 && dialog->EffectivelyVisible(); ++i) {
            seen = seen || (tick->EffectivelyVisible() && tick->Scale().x >= 0.99f && dialog->Opacity() > 0.99f);
            Run("wait 0.05");
        }
        EXPECT_TRUE(seen) << "the tick never stood at full size on the opaque card";
        EXPECT_FALSE(dialog->EffectivelyVisible());
    }
}

}  // namespace
}  // namespace reel::testing
