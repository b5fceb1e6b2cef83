// The day's tasks counted from the payloads level play posts, with a small
// configuration of our own and the clock pinned.
#include <gtest/gtest.h>

#include "core/tests/CoreTestSupport.h"
#include "engine/base/Random.h"
#include "tasks/TaskManager.h"

namespace reel {
namespace {

using testing::EngineFixture;

// Tiers 2/4/6 for every normal task; extra tasks of target 3; gift levels of 3 stars.
constexpr const char* kConfig = R"({
  "taskInfoList": [
    {"ID": 101, "taskRewardList": [
      {"Cost": 2, "taskRewardItemList": [{"ID": 2001, "Count": 2}, {"ID": 4001, "Count": 1}]},
      {"Cost": 4, "taskRewardItemList": [{"ID": 2001, "Count": 4}, {"ID": 4001, "Count": 2}]},
      {"Cost": 6, "taskRewardItemList": [{"ID": 2001, "Count": 6}, {"ID": 4001, "Count": 3}]}]},
    {"ID": 102, "taskRewardList": [{"Cost": 2, "taskRewardItemList": []}, {"Cost": 4, "taskRewardItemList": []}, {"Cost": 6, "taskRewardItemList": []}]},
    {"ID": 103, "taskRewardList": [{"Cost": 2, "taskRewardItemList": []}, {"Cost": 4, "taskRewardItemList": []}, {"Cost": 6, "taskRewardItemList": []}]},
    {"ID": 104, "taskRewardList": [{"Cost": 2, "taskRewardItemList": []}, {"Cost": 4, "taskRewardItemList": []}, {"Cost": 6, "taskRewardItemList": []}]},
    {"ID": 105, "taskRewardList": [{"Cost": 2, "taskRewardItemList": []}, {"Cost": 4, "taskRewardItemList": []}, {"Cost": 6, "taskRewardItemList": []}]},
    {"ID": 201, "Desc": "pictures", "taskRewardList": [{"Cost": 3, "taskRewardItemList": []}]},
    {"ID": 202, "Desc": "spend", "taskRewardList": [{"Cost": 3, "taskRewardItemList": []}]},
    {"ID": 203, "Desc": "videos", "taskRewardList": [{"Cost": 3, "taskRewardItemList": []}]},
    {"ID": 204, "Desc": "shares", "taskRewardList": [{"Cost": 3, "taskRewardItemList": []}]}],
  "taskGiftList": [
    {"Level": 1, "Star": 3, "taskRewardItemList": [{"ID": 2001, "Count": 10}]},
    {"Level": 2, "Star": 3, "taskRewardItemList": [{"ID": 2001, "Count": 20}]},
    {"Level": 3, "Star": 3, "taskRewardItemList": [{"ID": 2001, "Count": 30}]},
    {"Level": 4, "Star": 3, "taskRewardItemList": [{"ID": 2001, "Count": 40}]},
    {"Level": 5, "Star": 3, "taskRewardItemList": [{"ID": 2001, "Count": 50}]}]
})";

// Drives the manager as play does, by events on the bus, and reads the result through its getters.
// Progress lives in the engine's store, not in the fixture, so calling Make again within a test
// acts as a restart at another time.
class TaskManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Make("2026-12-23T09:00:00");
    }
    // A manager as a new run makes it: the state comes back from the store.
    void Make(const char* now) {
        // Assigning over the old pointer would build the new manager while the old one still
        // lived. Resetting first keeps two managers from sharing the store and the static
        // instance.
        m_manager.reset();
        auto config = TaskConfig::Parse(kConfig, "test");
        // A fatal assertion leaves only Make, not the test that called it, so a broken
        // configuration would leave m_manager null for the caller.
        ASSERT_TRUE(config);
        m_manager = std::make_unique<TaskManager>(*config);
        m_manager->Start(*engine::ParseLocalIso(now));
    }
    TaskManager& M() { return *m_manager; }
    // The first number is the task id and the rest is that task's detail. The tests read the
    // counters straight after this call, so they rely on the event being handled before SendEvent
    // returns.
    void Post(std::initializer_list<int> payload) {
        EventArgs args;
        for (int v : payload) args.push_back(Arg(v));
        EnumEventSystem::SendEvent(TaskEvent::TaskDone, args);
    }
    // One digit per tier in list order: 0 begun, 1 done, 2 collected. "110" means the first two
    // tiers are done and the third is still open.
    std::string Statuses() {
        std::string out;
        for (const Task& t : M().GetCurrentTaskList()) out += std::to_string(static_cast<int>(t.Status));
        return out;
    }
    // Collects every done tier as the task screen does: stars first, then the tier.
    void CollectDone() {
        // A copy, because collecting the last tier can move the manager on to the next task and
        // replace the list being walked.
        const std::vector<Task> tiers = M().GetCurrentTaskList();
        for (const Task& t : tiers) {
            if (!t.IsDone()) continue;
            // In this configuration only task 101 pays stars: 1, 2 and 3. The running total goes
            // 1, then 3 for level 1 with none left, then 3 for level 2, so the track stays below
            // the top level, where progress would stop counting.
            for (const auto& item : t.RewardList)
                if (item.ID == 4001) M().AddStar(item.Count, m_random);
            M().HandleTaskReward(t);
        }
    }

    // A fixed seed makes the draws the same on each run.
    engine::Random m_random{9};
    std::unique_ptr<TaskManager> m_manager;
};

TEST_F(TaskManagerTest, ProgressFromPostedPayloads) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> payloads;
        int count;
        const char* statuses;
    };
    // For task 101 the three numbers after the id name the question. The text 11_2_3 ends with
    // 1_2_3, so a plain substring search would take one for the other. In the last case 4 answers
    // reach the tiers of Cost 2 and 4 but not 6, hence "110".
    const Case cases[] = {
        {"right answers count once each", {{101, 1, 1, 1}, {101, 1, 1, 2}, {101, 1, 1, 1}}, 2, "100"},
        {"1_2_3 and 11_2_3 are different questions", {{101, 1, 2, 3}, {101, 11, 2, 3}, {101, 1, 2, 3}}, 2, "100"},
        {"wrong lengths and other tasks are ignored", {{101, 1, 1}, {101, 1, 1, 1, 1}, {102}, {104, 50}, {}}, 0, "000"},
        {"several tiers can finish at once", {{101, 1, 1, 1}, {101, 1, 1, 2}, {101, 1, 1, 3}, {101, 1, 2, 1}}, 4, "110"},
    };
    for (const Case& c : cases) {
        // The store must be emptied before Make, or the new manager would load the count left by
        // the case before.
        engine::Engine::Instance().Store().DeleteAll();
        Make("2026-12-23T09:00:00");
        // Post takes an initializer list, which cannot be made from these vectors, so the
        // arguments are built by hand.
        for (const auto& p : c.payloads) {
            EventArgs args;
            for (int v : p) args.push_back(Arg(v));
            EnumEventSystem::SendEvent(TaskEvent::TaskDone, args);
        }
        EXPECT_EQ(M().GetCurrentTaskID(), 101) << c.what;
        EXPECT_EQ(M().GetCurrentTaskData(), c.count) << c.what;
        EXPECT_EQ(Statuses(), c.statuses) << c.what;
    }
}

TEST_F(TaskManagerTest, TasksFollowEachOtherAndTheLastStays) {
    for (int task = 101; task <= 105; ++task) {
        ASSERT_EQ(M().GetCurrentTaskID(), task);
        // Six posts reach the highest Cost, 6, so all three tiers finish. Tasks 101 and 103 need a
        // new last number each time, since a repeated question is not counted.
        for (int i = 0; i < 6; ++i) {
            switch (task) {
                case 101: Post({101, 1, 1, i + 1}); break;
                case 103: Post({103, 1, 2, 1, i + 1}); break;
                case 104: Post({104, 1}); break;
                default: Post({task}); break;
            }
        }
        EXPECT_EQ(Statuses(), "111") << task;
        CollectDone();
    }
    EXPECT_EQ(M().GetCurrentTaskID(), 105) << "the fifth task is the day's last";
    EXPECT_EQ(Statuses(), "222");
}

TEST_F(TaskManagerTest, AStreakResetsOnAWrongAnswerButKeepsItsCountedQuestions) {
    // Tasks open in order, so 101 and 102 must be finished and collected before 103 can be tested.
    for (int i = 0; i < 6; ++i) Post({101, 1, 1, i + 1});
    CollectDone();
    for (int i = 0; i < 6; ++i) Post({102});
    CollectDone();
    ASSERT_EQ(M().GetCurrentTaskID(), 103);
    Post({103, 1, 3, 1, 1});
    Post({103, 1, 3, 1, 2});
    EXPECT_EQ(M().GetCurrentTaskData(), 2);
    // The second number is 1 for a right answer and 0 for a wrong one. The count runs 1, 2, 0 and
    // stays 0 after the repeat, while the first tier, reached at 2, keeps its done status.
    Post({103, 0, 3, 1, 3});
    EXPECT_EQ(M().GetCurrentTaskData(), 0) << "a wrong answer starts the row again";
    Post({103, 1, 3, 1, 2});
    EXPECT_EQ(M().GetCurrentTaskData(), 0) << "an answered question does not count twice";
    EXPECT_EQ(Statuses(), "100") << "a done tier stays done";
}

TEST_F(TaskManagerTest, GiftTrackExtraTaskAndTheTopBoxOncePerDay) {
    EXPECT_FALSE(M().AddStar(2, m_random));
    EXPECT_TRUE(M().AddStar(2, m_random));  // 4 stars: level 1 with 1 over
    EXPECT_EQ(M().GetCurrentGiftLevel(), 1);
    EXPECT_EQ(M().GetCurrentStar(), 1);
    EXPECT_EQ(M().GetCurrentGiftStatus(), 1);
    // Each level costs 3 stars: 1 + 10 makes 11, and one level leaves 8.
    M().AddStar(10, m_random);  // at most one level a call
    EXPECT_EQ(M().GetCurrentGiftLevel(), 2);
    // Adding nothing still spends the surplus: 8 stars buy level 3 and leave 5. Level 3 is also
    // where the extra task appears.
    M().AddStar(0, m_random);
    EXPECT_EQ(M().GetCurrentGiftLevel(), 3);
    ASSERT_TRUE(M().GetCurrentExtra());
    const int extra = M().GetCurrentExtraID();
    // Any of the four extra tasks may be drawn, so the test checks the range and remembers the id
    // instead of expecting one.
    EXPECT_TRUE(extra >= 201 && extra <= 204);

    // After a restart the same extra task is rebuilt, not drawn again.
    Make("2026-12-23T15:00:00");
    ASSERT_TRUE(M().GetCurrentExtra());
    EXPECT_EQ(M().GetCurrentExtra()->ID, extra);

    M().AddStar(0, m_random);  // 2 stars left over: level 4
    // 2 + 3 makes 5, enough for level 5, the top one.
    M().AddStar(3, m_random);
    EXPECT_EQ(M().GetCurrentGiftLevel(), 5);
    M().AddStar(30, m_random);
    EXPECT_EQ(M().GetCurrentGiftLevel(), 5) << "never above the top level";
    EXPECT_TRUE(M().CanGotGift());
    Post({101, 1, 1, 1});
    EXPECT_EQ(M().GetCurrentTaskData(), 0) << "no progress counts while the top box waits";

    // The task screen opens the top box.
    M().SetCurrentGiftStatus(2);
    M().IsGot = true;
    M().AddStar(3, m_random);
    EXPECT_EQ(M().GetCurrentGiftStatus(), 2) << "an opened top box stays opened";
    Make("2026-12-23T18:00:00");
    EXPECT_FALSE(M().CanGotGift()) << "a restart the same day does not offer the top box again";
}

TEST_F(TaskManagerTest, DaysResetOnCalendarDatesAndABoxCarriesOver) {
    for (int i = 0; i < 2; ++i) Post({101, 1, 1, i + 1});
    EXPECT_EQ(M().GetCurrentTaskData(), 2);
    // The stored cycle is a later date than this clock, and that must not count as a new day.
    Make("2026-12-22T23:00:00");  // the clock set back to yesterday
    EXPECT_EQ(M().GetCurrentTaskData(), 2);
    Make("2026-12-23T20:00:00");  // and forward again
    EXPECT_EQ(M().GetCurrentTaskData(), 2) << "nothing resets twice on one day";

    Make("2026-12-30T09:00:00");  // a week later: one reset
    EXPECT_EQ(M().GetCurrentTaskData(), 0);
    // The cycle holds the date at midnight, not the 09:00 of the start, so the hour plays no part
    // in it.
    EXPECT_EQ(M().GetTaskGiftCycle(), "2026-12-30T00:00:00");

    M().AddStar(3, m_random);  // a level-1 box earned, not opened
    Make("2026-12-31T09:00:00");
    EXPECT_EQ(M().GetWillGotGiftLevel(), 1) << "yesterday's box waits to be opened today";
    EXPECT_TRUE(M().CanGotGift());
    EXPECT_EQ(M().GetTaskGiftCycle(), "2026-12-30T00:00:00") << "the day resets when that box is opened";
}

TEST_F(TaskManagerTest, ExtraTaskCountsItsOwnKind) {
    // Three times 3 stars gives exactly level 3, the level that opens the extra task.
    for (int i = 0; i < 3; ++i) M().AddStar(3, m_random);
    ASSERT_TRUE(M().GetCurrentExtra());
    const int kind = M().GetCurrentExtraID();
    // Picks an extra kind that is sure to differ from the drawn one: 203 when 201 was drawn,
    // otherwise 201.
    const int other = kind == 201 ? 203 : 201;
    Post({other});
    EXPECT_EQ(M().GetCurrentExtraData(), 0);
    // Task 202 gets its amount as a negative number, and a single post of -5 is enough for the
    // target of 3. The other kinds take one post per step.
    if (kind == 202) Post({202, -5});
    else for (int i = 0; i < 3; ++i) Post({kind});
    EXPECT_EQ(M().GetCurrentExtra()->Status, TaskStatus::Done);
    M().HandleTaskReward(*M().GetCurrentExtra());
    EXPECT_EQ(M().GetCurrentExtraStatus(), static_cast<int>(TaskStatus::Got));
}

TEST(TaskConfig, AmountsAndTheirText) {
    engine::Random random(4);
    EXPECT_EQ(DrawAmount({2001, 5, 5, true}, random), 5);
    EXPECT_EQ(DrawAmount({2001, 5, 3, false}, random), 5) << "a range without room pays its minimum";
    // The upper bound is left out: a range of 5 to 10 draws 5 to 9. Many draws are made so that a
    // stray 10 would be likely to show.
    for (int i = 0; i < 200; ++i) {
        const int n = DrawAmount({2001, 5, 10, false}, random);
        EXPECT_TRUE(n >= 5 && n <= 9) << n;
    }
    EXPECT_EQ(GetCountString({2001, 5, 10, false}), "5-10");
    // With the last field true the amount is fixed, so the text gives the first number alone.
    EXPECT_EQ(GetCountString({2001, 5, 10, true}), "5");
    // The top level must be an object; an array gives an empty optional.
    EXPECT_FALSE(TaskConfig::Parse("[]", "test"));
    // An entry whose ID is not a number is dropped without failing the whole parse, while one with
    // an empty tier list is kept. That leaves 1 of the 2.
    const auto skipped = TaskConfig::Parse(R"({"taskInfoList":[{"ID":"x"},{"ID":101,"taskRewardList":[]}]})", "test");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->taskInfoList.size(), 1u);
}

TEST(TaskRecord, CacheAndDescription) {
    Task t;
    t.ID = 101;
    t.Cost = 3;
    t.Status = TaskStatus::Done;
    // The cache entry is id, Cost and status joined by underscores, with done written as 1.
    EXPECT_EQ(t.ToCache(), "101_3_1");
    Task back;
    back.ID = 101;
    back.Cost = 3;
    // The first entry belongs to Cost 13, not 3, so it must be passed over for the second.
    back.LoadCache("101_13_2;101_3_1;");
    EXPECT_EQ(back.Status, TaskStatus::Done);
    // This text contains 101_3_2, which a substring search would read as collected. With no entry
    // of its own the task goes back to begun, even though it was done before the call.
    back.LoadCache("1101_3_2;");
    EXPECT_EQ(back.Status, TaskStatus::Begin) << "whole entries only";
    // The own id is the task id times 1000 plus the Cost: 101 * 1000 + 3 = 101003. In the same way
    // 203003 belongs to extra task 203.
    EXPECT_EQ(t.OwnID(), 101003);
    EXPECT_TRUE(Task::IsExtraOwnID(203003));
    t.ID = 203;
    EXPECT_EQ(t.GetTextId(), 65);
}

}  // namespace
}  // namespace reel
