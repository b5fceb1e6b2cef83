/*
 * Checks callbacks run by a clock that moves only when Update is called: once after a delay,
 * repeatedly at an interval, or on each frame. The tests step that clock by hand and compare what
 * ran through a log, counters or recorded time steps. They also fix what happens when callbacks
 * cancel or start routines during an Update, and when the owner is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Routines.h"

namespace engine {
namespace {

class RoutinesTest : public ::testing::Test {
protected:
    Routines routines;
    std::vector<std::string> log;
};

TEST_F(RoutinesTest, AfterFiresOnceWhenItsTimeHasPassed) {
    routines.After(0.3, [this] { log.push_back("a"); });
    // Added second but due first: a zero delay fires on the next Update, not inside After itself.
    routines.After(0.0, [this] { log.push_back("zero"); });
    routines.Update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
    routines.Update(0.1);
    EXPECT_EQ(log.size(), 1u);
    routines.Update(0.1);  // 0.1 + 0.1 + 0.1 is a hair over 0.3; it must still be this frame
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "a"}));
    routines.Update(5.0);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(routines.Count(), 0u);

    // Ten frames of 0.1 sum to a hair under 1.0.
    int fired = 0;
    routines.After(1.0, [&] { ++fired; });
    for (int i = 0; i < 10; ++i) routines.Update(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutinesTest, EveryRepeatsWhileTrueAndCatchesUpOnLongFrames) {
    int calls = 0;
    // Returning true asks for another call. The result is true for calls 1 to 4 and false on the
    // fifth, which ends the routine.
    const RoutineId id = routines.Every(0.5, [&] { return ++calls < 5; });
    routines.Update(0.4);
    EXPECT_EQ(calls, 0);
    routines.Update(0.2);
    EXPECT_EQ(calls, 1);
    routines.Update(1.6);  // spans three more intervals (0.6 + 1.6 = 2.2)
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(routines.IsRunning(id));
    // Ten seconds would hold some twenty more intervals, so the stop has to be checked between
    // calls, not once per Update.
    routines.Update(10.0);  // the fifth call says stop, even within a long frame
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(routines.IsRunning(id));
}

TEST_F(RoutinesTest, EachFrameGetsDtUntilDone) {
    std::vector<double> seen;
    routines.EachFrame([&](double dt) {
        seen.push_back(dt);
        // Here true means done, the opposite of Every, where true means go on. The fourth step,
        // 0.05, must therefore not be seen.
        return seen.size() == 3;
    });
    for (double dt : {0.016, 0.033, 0.02, 0.05}) routines.Update(dt);
    EXPECT_EQ(seen, (std::vector<double>{0.016, 0.033, 0.02}));
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutinesTest, CancellingFromInsideCallbacks) {
    // The ids are declared first because the callbacks capture them by reference. They are filled
    // in before the first Update, so the callbacks see the real ids.
    RoutineId later = 0;
    RoutineId self = 0;
    int selfCalls = 0;
    routines.After(0.1, [&] {
        log.push_back("first");
        // Both delays end in the same Update. This one was added first and runs first, so its
        // cancel must still stop the other within that frame.
        EXPECT_TRUE(routines.Cancel(later));
    });
    self = routines.Every(0.0, [&] {
        ++selfCalls;
        routines.Cancel(self);
        return true;  // asked to go on, but it cancelled itself
    });
    later = routines.After(0.1, [&] { log.push_back("later"); });
    routines.Update(0.1);
    routines.Update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(selfCalls, 1);
    // Cancel reports whether it stopped something, so a second cancel of the same id returns
    // false.
    EXPECT_FALSE(routines.Cancel(later));
    EXPECT_EQ(routines.Count(), 0u);

    routines.EachFrame([&](double) {
        // The routine below is due in this same Update and must be skipped, and returning false,
        // which means go on, must not bring this one back.
        routines.CancelAll();
        log.push_back("all");
        return false;
    });
    routines.EachFrame([&](double) {
        log.push_back("never");
        return false;
    });
    routines.Update(0.1);
    routines.Update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "all"}));
}

TEST_F(RoutinesTest, StartedDuringUpdateFirstRunsOnTheNextUpdate) {
    std::vector<double> dts;
    routines.After(0.0, [&] {
        log.push_back("outer");
        // Although due at once, it waits for the next Update. Otherwise a callback that keeps
        // starting zero-delay routines could hold one Update forever. The new EachFrame waits too,
        // so the 0.1 step is missing from dts.
        routines.After(0.0, [&] { log.push_back("inner"); });
        routines.EachFrame([&](double dt) {
            dts.push_back(dt);
            return true;
        });
    });
    routines.Update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    EXPECT_TRUE(dts.empty());
    routines.Update(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(dts, (std::vector<double>{0.25}));
}

TEST_F(RoutinesTest, DestroyingCancelsEverything) {
    auto watched = std::make_shared<int>(0);
    int fired = 0;
    {
        Routines owned;
        owned.After(1.0, [watched, &fired] { ++fired; });
        owned.Every(1.0, [watched] { return true; });
        // One reference is the local and two are the copies held by the callbacks. The count
        // falling back to 1 shows that both callbacks were destroyed.
        EXPECT_EQ(watched.use_count(), 3);
    }
    // The callbacks (and what they hold) went with their owner, never having run.
    EXPECT_EQ(watched.use_count(), 1);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace engine
