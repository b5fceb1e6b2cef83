/*
 * Checks sequences: tweens, intervals and callbacks laid out on one timeline and played by a
 * TweenManager. The fixture's helpers build tweens that drive named values, and RunFor steps the
 * clock and the manager together so that logged events carry the frame's time. The tests build a
 * sequence, start it, step it and compare values or the log. They cover placement, order within a
 * long frame, loops, nesting, killing, completing early, expired guards and refused calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/tween/tests/TimedEvent.h"

namespace engine {
namespace {

using Event = testing::TimedEvent;

// Named values to drive and a clock that steps in fixed frames, logging (time, event).
class SequenceTest : public ::testing::Test {
protected:
    // The name is captured by copy because the callbacks outlive this call. A map entry is
    // created, as 0, the first time a value is read or written, so a name missing from values
    // means its tween never started.
    Tween To(const std::string& name, float end, double seconds) {
        return Tween::To([this, name] { return values[name]; }, [this, name](float v) { values[name] = v; }, end,
                         seconds);
    }
    Tween Logged(Tween tween, const std::string& name) {
        return tween.OnStart([this, name] { Record(name + ":start"); })
            .OnComplete([this, name] { Record(name + ":complete"); });
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { Record(name); };
    }
    void Record(const std::string& name) { log.push_back({RoundedNow(), name}); }
    // Rounds to the millisecond because repeated 0.1 steps drift: three of them sum to
    // 0.30000000000000004, which would not equal the 0.3 written in an expected list.
    double RoundedNow() const { return std::round(now * 1000.0) / 1000.0; }
    void RunFor(double seconds, double frame = 0.1) {
        // Rounds the count rather than cutting it off: 0.3 / 0.1 comes out just under 3 in
        // floating point and would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the update, so an event is logged with the time at the end of
            // its frame.
            now += frame;
            tweens.Update(frame);
        }
    }

    TweenManager tweens;
    std::map<std::string, float> values;
    std::vector<Event> log;
    double now = 0.0;
};

TEST_F(SequenceTest, IntervalAndCallbacksFireInOrderAtTheirTimes) {
    Tween seq = Tween::Sequence();
    // On the timeline x runs 0 to 0.5, the interval ends at 0.8 and y runs 0.8 to 1.0.
    // InsertCallback names its own time and leaves the end where it was.
    seq.Append(Logged(To("x", 1.0f, 0.5), "x"))
        .AppendInterval(0.3)
        .AppendCallback(Mark("after-interval"))
        .Append(Logged(To("y", 1.0f, 0.2), "y"))
        .InsertCallback(0.3, Mark("inserted"));
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);
    // The result is dropped on purpose: copies of a Tween refer to the same tween, so the
    // callbacks set through the copy also belong to seq.
    Logged(seq, "seq");
    tweens.Start(seq);
    RunFor(1.5);

    // The starts are logged at 0.1, not 0, because nothing runs until the first Update. At 0.8 and
    // at 1.0 two events share a time, and there the order is checked too.
    const std::vector<Event> expected = {
        {0.1, "seq:start"}, {0.1, "x:start"},         {0.3, "inserted"}, {0.5, "x:complete"},
        {0.8, "after-interval"}, {0.8, "y:start"}, {1.0, "y:complete"}, {1.0, "seq:complete"},
    };
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(values["x"], 1.0f);
    EXPECT_FLOAT_EQ(values["y"], 1.0f);
}

TEST_F(SequenceTest, OneLongFrameKeepsTheOrderAndChainsStartValues) {
    // "up" and "down" drive the same value: "down" must read the end of "up".
    // "short" lies inside "up", so it starts and ends before "up" ends.
    Tween seq = Tween::Sequence();
    seq.Append(Logged(To("v", 10.0f, 1.0), "up"))
        .Insert(0.5, Logged(To("w", 1.0f, 0.2), "short"))
        .AppendCallback(Mark("top"))
        .Append(Logged(To("v", 0.0f, 1.0), "down"));
    tweens.Start(seq);
    // One step covers all of "up" and half of "down", so v is halfway from 10 to 0. Had "down"
    // read its start when the sequence began, it would go from 0 to 0 and v would not be 5.
    tweens.Update(1.5);
    EXPECT_FLOAT_EQ(values["v"], 5.0f);
    std::vector<std::string> names;
    for (const Event& e : log) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"up:start", "short:start", "short:complete", "up:complete", "top",
                                               "down:start"}));
}

TEST_F(SequenceTest, JoinAndInsertPlaceTweens) {
    Tween seq = Tween::Sequence();
    seq.Append(To("a", 1.0f, 1.0))
        .Join(To("b", 1.0f, 0.5))              // with a, at 0
        .Append(To("c", 1.0f, 1.0))            // after a, at 1
        .Insert(0.25, To("d", 1.0f, 0.5))      // 0.25 .. 0.75
        .Join(To("e", 1.0f, 1.0).SetDelay(0.25));  // with d, so its delay runs 0.25 .. 0.5
    // The latest end sets the length: c ends at 2.0, while d ends at 0.75 and e, with its delay,
    // at 1.5.
    EXPECT_DOUBLE_EQ(seq.Duration(), 2.0);
    tweens.Start(seq);

    struct Sample {
        double time;
        std::map<std::string, float> expected;
    };
    // Each row lists just the values worth checking then. At 1.0, e has played from 0.5 for half
    // of its second, giving 0.5; at 0.5 its delay has only just ended, giving 0.
    const Sample samples[] = {
        {0.5, {{"a", 0.5f}, {"b", 1.0f}, {"d", 0.5f}, {"e", 0.0f}}},
        {1.0, {{"a", 1.0f}, {"d", 1.0f}, {"e", 0.5f}}},
        {1.5, {{"c", 0.5f}, {"e", 1.0f}}},
        {2.0, {{"c", 1.0f}}},
    };
    for (const Sample& s : samples) {
        // RunFor takes a length, so the time already played is subtracted. Frames of 0.05 put 0.25
        // and 0.75 on frame edges.
        RunFor(s.time - now, 0.05);
        for (const auto& [name, v] : s.expected) EXPECT_NEAR(values[name], v, 1e-4f) << name << " at " << s.time;
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, RestartLoopsSnapBackAndRerunCallbacks) {
    int marks = 0;
    Tween seq = Tween::Sequence();
    seq.Append(To("v", 10.0f, 1.0)).AppendCallback([&] { ++marks; }).SetLoops(2);
    tweens.Start(seq);
    RunFor(1.5);
    // Halfway through the second loop. The value is 5 because the loop starts again from 0;
    // reading the start anew would have given 10 all the way.
    EXPECT_NEAR(values["v"], 5.0f, 1e-4f);
    EXPECT_EQ(marks, 1);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(values["v"], 10.0f);
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, YoyoPlaysBackWithoutCallbacks) {
    int marks = 0;
    Tween seq = Tween::Sequence();
    // One pass lasts 2 seconds and there are three, so it ends at 6.0. The callback sits at the
    // turning point: it runs as the first pass ends, not on the way back, and again as the third
    // ends.
    seq.Append(To("v", 10.0f, 1.0)).Append(To("w", 4.0f, 1.0)).AppendCallback([&] { ++marks; })
        .SetLoops(3, LoopType::Yoyo);
    tweens.Start(seq);
    // 2.5 is 0.5 into the way back, which is position 1.5 on the timeline: v is at its end and w
    // is half done.
    RunFor(2.5);  // backwards, halfway through w
    EXPECT_NEAR(values["v"], 10.0f, 1e-4f);
    EXPECT_NEAR(values["w"], 2.0f, 1e-4f);
    // At 3.5 the position is 0.5, so w is back at 0 and v is half done.
    RunFor(1.0);  // backwards, halfway through v
    EXPECT_NEAR(values["v"], 5.0f, 1e-4f);
    EXPECT_NEAR(values["w"], 0.0f, 1e-4f);
    EXPECT_EQ(marks, 1);
    RunFor(2.5);  // forwards again to the end
    EXPECT_FLOAT_EQ(values["v"], 10.0f);
    EXPECT_FLOAT_EQ(values["w"], 4.0f);
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, NestedSequenceKeepsItsTiming) {
    Tween inner = Tween::Sequence();
    inner.AppendInterval(0.5).Append(To("inner", 1.0f, 0.5)).SetLoops(2);
    Tween outer = Tween::Sequence();
    outer.Append(To("first", 1.0f, 0.5)).Append(inner).AppendCallback(Mark("end"));
    // A nested sequence counts with its loops: 0.5 for the first tween plus 2 * (0.5 + 0.5) for
    // inner.
    EXPECT_DOUBLE_EQ(outer.Duration(), 2.5);
    tweens.Start(outer);
    RunFor(1.25, 0.05);  // inner at 0.75: its second half, first loop
    EXPECT_NEAR(values["inner"], 0.5f, 1e-4f);
    RunFor(0.5, 0.05);  // inner at 1.25: back at the start during its second loop's interval
    EXPECT_NEAR(values["inner"], 0.0f, 1e-4f);
    RunFor(0.75, 0.05);
    EXPECT_EQ(log, (std::vector<Event>{{2.5, "end"}}));
}

TEST_F(SequenceTest, KillFromInsideItsOwnCallbackStopsTheRest) {
    int kills = 0;
    bool completed = false;
    Tween seq = Tween::Sequence();
    seq.Append(To("a", 1.0f, 0.5))
        .AppendCallback([&] { tweens.Kill("seq"); })
        .Insert(0.5, To("b", 1.0f, 0.5))  // same time as the callback, but after it
        .Append(To("c", 1.0f, 0.5))
        .SetId("seq")
        .OnComplete([&] { completed = true; })
        .OnKill([&] { ++kills; });
    tweens.Start(seq);
    RunFor(2.0);
    EXPECT_FLOAT_EQ(values["a"], 1.0f);
    // Counts map entries instead of comparing with 0: reading values["b"] would create the entry,
    // and a missing one proves that the getter never ran.
    EXPECT_EQ(values.count("b"), 0u);
    EXPECT_EQ(values.count("c"), 0u);
    EXPECT_FALSE(completed);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tweens.IsActive("seq"));
}

TEST_F(SequenceTest, CompleteMidwayRunsTheRemainingCallbacksOnce) {
    std::vector<std::string> names;
    Tween seq = Tween::Sequence();
    seq.AppendCallback([&] { names.push_back("first"); })
        .Append(To("a", 1.0f, 1.0))
        .AppendCallback([&] { names.push_back("middle"); })
        .Append(To("b", 1.0f, 1.0))
        .OnComplete([&] { names.push_back("complete"); })
        .OnKill([&] { names.push_back("kill"); });
    const TweenHandle h = tweens.Start(seq);
    RunFor(0.5);
    // Jumps to the end from the middle of a. The callback already run is not repeated, those left
    // run in timeline order, and OnComplete comes before OnKill. The second call finds the tween
    // finished and does nothing.
    tweens.Complete(h);
    tweens.Complete(h);
    RunFor(1.0);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "middle", "complete", "kill"}));
    EXPECT_FLOAT_EQ(values["a"], 1.0f);
    EXPECT_FLOAT_EQ(values["b"], 1.0f);
}

TEST_F(SequenceTest, ChildWithExpiredGuardIsSkippedTheRestPlays) {
    auto owner = std::make_shared<int>(0);
    Tween seq = Tween::Sequence();
    seq.Append(Logged(To("guarded", 1.0f, 1.0), "guarded").SetGuard(owner))
        .Join(To("free", 1.0f, 1.0))
        .AppendCallback(Mark("end"));
    tweens.Start(seq);
    RunFor(0.5);
    // Expires the guard halfway through. The guarded child stops at 0.5 without logging a
    // complete, which is why the log holds just two entries, yet its time still counts and "end"
    // comes at 1.0.
    owner.reset();
    RunFor(1.0);
    EXPECT_NEAR(values["guarded"], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(values["free"], 1.0f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "guarded:start");
    EXPECT_EQ(log[1], (Event{1.0, "end"}));
}

TEST_F(SequenceTest, OnlyCallbacksRunAtOnceEvenLooping) {
    int marks = 0;
    Tween seq = Tween::Sequence();
    seq.AppendCallback([&] { ++marks; }).InsertCallback(0.0, [&] { ++marks; }).SetLoops(3);
    tweens.Start(seq);
    // The sequence has no length, so even a step of zero plays it out: two callbacks in each of
    // three loops make 6.
    tweens.Update(0.0);
    EXPECT_EQ(marks, 6);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // An endless loop of nothing would spin forever; it plays once instead.
    Tween endless = Tween::Sequence();
    endless.AppendCallback([&] { ++marks; }).SetLoops(-1);
    tweens.Start(endless);
    tweens.Update(0.1);
    EXPECT_EQ(marks, 7);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, RefusesCyclesAndSequenceOnlyCallsOnPlainTweens) {
    Tween a = Tween::Sequence();
    Tween b = Tween::Sequence();
    // This append is accepted, so the next one would close a cycle. Both refused calls leave the
    // sequences as they were, and the total length stays 0.
    a.Append(b);
    b.Append(a);  // would contain itself
    a.Append(a);
    EXPECT_DOUBLE_EQ(a.Duration(), 0.0);
    Tween plain = To("p", 1.0f, 1.0);
    // On a tween that is not a sequence these calls change nothing: the duration stays 1.0 instead
    // of growing to 4.0.
    plain.Append(To("q", 1.0f, 1.0)).AppendInterval(2.0);
    EXPECT_DOUBLE_EQ(plain.Duration(), 1.0);
    // A sequence holding just an empty sequence must finish in its first update and not stay
    // active.
    tweens.Start(a);
    tweens.Update(0.1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine
