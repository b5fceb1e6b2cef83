#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// One driven value and a log of callback names, the usual way a test watches a tween.
class TweenTest : public ::testing::Test {
protected:
    Tween FloatTo(float end, double seconds) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; ++writes; }, end, seconds);
    }
    Tween Logged(Tween tween, const std::string& name) {
        return tween.OnStart([this, name] { log.push_back(name + ":start"); })
            .OnComplete([this, name] { log.push_back(name + ":complete"); })
            .OnKill([this, name] { log.push_back(name + ":kill"); });
    }

    TweenManager tweens;
    float value = 0.0f;
    int writes = 0;
    std::vector<std::string> log;
};

TEST_F(TweenTest, DelayAndEaseAcrossUnevenSteps) {
    value = 100.0f;
    int completes = 0;
    const TweenHandle h = tweens.Start(
        FloatTo(20.0f, 2.0).SetDelay(0.5).SetEase(Ease::InQuad).OnComplete([&] { ++completes; }));

    struct Step {
        double dt;
        float expected;  // the value right after this step (time in the comment)
    };
    const Step steps[] = {
        {0.3, 100.0f},     // 0.30: still in the delay, nothing written
        {0.3, 10.025f},    // 0.60: started from 10 (set below), 0.05 of the way, eased 0.0025
        {0.15, 10.15625f}, // 0.75
        {0.75, 12.5f},     // 1.50: halfway in time, a quarter in value
        {0.6, 16.4f},      // 2.10
        {0.4, 20.0f},      // 2.50: exactly the end
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        tweens.Update(steps[i].dt);
        EXPECT_NEAR(value, steps[i].expected, 1e-4f) << "step " << i;
        // The start value is read when the delay ends, not when the tween was made.
        if (i == 0) value = 10.0f;
    }
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tweens.IsActive(h));
    tweens.Update(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 20.0f);
}

TEST_F(TweenTest, TenFrameStepsEndOnTheTenthFrame) {
    // Ten steps of 0.1 sum to a hair under 1.0 in floating point.
    int completes = 0;
    tweens.Start(FloatTo(1.0f, 1.0).OnComplete([&] { ++completes; }));
    for (int i = 0; i < 10; ++i) tweens.Update(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<double, float>> samples;  // (time, value)
    bool activeAtEnd;
};

class LoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopTest, ValueFollowsTheLoops) {
    const LoopCase& c = GetParam();
    TweenManager tweens;
    float value = 0.0f;
    const TweenHandle h = tweens.Start(
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0).SetLoops(c.loops, c.type));
    double now = 0.0;
    for (const auto& [time, expected] : c.samples) {
        tweens.Update(time - now);
        now = time;
        EXPECT_NEAR(value, expected, 1e-4f) << "at " << time;
    }
    EXPECT_EQ(tweens.IsActive(h), c.activeAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, LoopTest,
    ::testing::Values(
        LoopCase{"RestartThrice", 3, LoopType::Restart, {{0.5, 5}, {1.25, 2.5}, {2.75, 7.5}, {3.0, 10}}, false},
        LoopCase{"YoyoTwiceEndsAtStart", 2, LoopType::Yoyo, {{0.5, 5}, {1.25, 7.5}, {1.75, 2.5}, {2.0, 0}}, false},
        LoopCase{"YoyoThriceEndsAtEnd", 3, LoopType::Yoyo, {{1.5, 5}, {2.5, 5}, {3.5, 10}}, false},
        LoopCase{"ForeverRestart", -1, LoopType::Restart, {{0.5, 5}, {10.25, 2.5}}, true},
        LoopCase{"ForeverYoyo", -1, LoopType::Yoyo, {{11.25, 7.5}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, FromRelativeAndOtherValueTypes) {
    // From: jumps to the from value when it starts, then returns to the value it read.
    value = 10.0f;
    tweens.Start(Tween::From([this] { return value; }, [this](float v) { value = v; }, 0.0f, 1.0));
    tweens.Update(0.25);
    EXPECT_FLOAT_EQ(value, 2.5f);

    // Relative: the end is an offset from the start.
    Vec2 pos{5, 5};
    tweens.Start(Tween::To([&] { return pos; }, [&](Vec2 p) { pos = p; }, Vec2{10, -10}, 1.0).SetRelative());
    Color tint = Color::White();
    tweens.Start(Tween::To([&] { return tint; }, [&](Color c) { tint = c; }, Color::Clear(), 1.0));
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(pos.x, 10.0f);
    EXPECT_FLOAT_EQ(pos.y, 0.0f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    tweens.Update(1.0);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(pos, (Vec2{15, -5}));
    EXPECT_EQ(tint, Color::Clear());
}

TEST_F(TweenTest, KillByIdRunsOnlyOnKill) {
    float other = 0.0f;
    tweens.Start(Logged(FloatTo(1.0f, 1.0).SetId("fade"), "a"));
    tweens.Start(Logged(Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0).SetId("fade"), "b"));
    float kept = 0.0f;
    tweens.Start(Tween::To([&] { return kept; }, [&](float v) { kept = v; }, 1.0f, 1.0).SetId("move"));
    tweens.Update(0.5);
    log.clear();
    const int writesBefore = writes;

    EXPECT_EQ(tweens.Kill("fade"), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:kill", "b:kill"}));
    EXPECT_FALSE(tweens.IsActive("fade"));
    tweens.Update(1.0);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FLOAT_EQ(other, 0.5f);
    EXPECT_FLOAT_EQ(kept, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:kill", "b:kill"}));
    EXPECT_EQ(tweens.Kill("fade"), 0);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsCallbacksOnce) {
    // Still in its delay: Complete starts it, so OnStart runs too.
    const TweenHandle h = tweens.Start(Logged(FloatTo(8.0f, 1.0).SetDelay(5.0), "a"));
    tweens.Update(0.5);
    tweens.Complete(h);
    EXPECT_FLOAT_EQ(value, 8.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:complete", "a:kill"}));
    EXPECT_FALSE(tweens.IsActive(h));
    tweens.Complete(h);
    tweens.Kill(h, true);
    tweens.Update(1.0);
    EXPECT_EQ(log.size(), 3u);

    // Completing a yoyo with an even count lands on the start value.
    value = 0.0f;
    const TweenHandle y = tweens.Start(FloatTo(4.0f, 1.0).SetLoops(2, LoopType::Yoyo));
    tweens.Update(0.5);
    tweens.Kill(y, true);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST_F(TweenTest, StaleAndEmptyHandlesAreHarmless) {
    TweenHandle none;
    EXPECT_FALSE(tweens.IsActive(none));
    tweens.Kill(none);
    tweens.Pause(none);
    TweenHandle h;
    {
        TweenManager shortLived;
        h = shortLived.Start(FloatTo(1.0f, 0.1));
        shortLived.Update(1.0);
        EXPECT_FALSE(shortLived.IsActive(h));
    }
    // The manager and its tweens are gone; the handle only refers to nothing.
    EXPECT_FALSE(tweens.IsActive(h));
    tweens.Kill(h, true);
}

TEST_F(TweenTest, StartingTwiceOrStartingAChildIsRefused) {
    Tween t = FloatTo(1.0f, 1.0);
    EXPECT_TRUE(tweens.IsActive(tweens.Start(t)));
    EXPECT_FALSE(tweens.IsActive(tweens.Start(t)));
    Tween child = FloatTo(2.0f, 1.0);
    Tween seq = Tween::Sequence().Append(child);
    EXPECT_FALSE(tweens.IsActive(tweens.Start(child)));
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    // Settings are fixed once started.
    t.SetDelay(3.0);
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, KillingFromInsideCallbacks) {
    // A kills itself from its OnUpdate; C's OnComplete kills B, which steps after C, and then everything.
    TweenHandle a;
    TweenHandle b;
    int aUpdates = 0;
    float bValue = 0.0f;
    float cValue = 0.0f;
    a = tweens.Start(Logged(FloatTo(1.0f, 1.0), "a").OnUpdate([&] {
        if (++aUpdates == 2) tweens.Kill(a);
    }));
    tweens.Start(Tween::To([&] { return cValue; }, [&](float v) { cValue = v; }, 1.0f, 0.2).OnComplete([&] {
        tweens.Kill(b);
        tweens.KillAll();  // also reaches A, already killed: no second OnKill
    }));
    b = tweens.Start(Logged(Tween::To([&] { return bValue; }, [&](float v) { bValue = v; }, 1.0f, 1.0), "b"));

    tweens.Update(0.1);
    EXPECT_EQ(aUpdates, 1);
    tweens.Update(0.1);  // A kills itself, C completes and kills B before B steps
    EXPECT_EQ(aUpdates, 2);
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_FLOAT_EQ(bValue, 0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:kill", "b:kill"}));
    tweens.Update(1.0);
    EXPECT_FLOAT_EQ(bValue, 0.1f);
}

TEST_F(TweenTest, CompletingItselfFromItsOwnCallbackRunsCallbacksOnce) {
    TweenHandle h;
    int updates = 0;
    h = tweens.Start(Logged(FloatTo(5.0f, 1.0), "a").OnUpdate([&] {
        ++updates;
        tweens.Complete(h);
    }));
    tweens.Update(0.1);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:complete", "a:kill"}));
    EXPECT_EQ(updates, 2);  // the step's own update, then the one Complete runs
}

TEST_F(TweenTest, TweenStartedInACallbackWaitsForTheNextUpdate) {
    float late = 0.0f;
    tweens.Start(FloatTo(1.0f, 0.1).OnComplete([&] {
        tweens.Start(Tween::To([&] { return late; }, [&](float v) { late = v; }, 1.0f, 1.0));
    }));
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(late, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(late, 0.5f);
}

TEST_F(TweenTest, ExpiredGuardDropsSilently) {
    auto owner = std::make_shared<int>(0);
    const TweenHandle h = tweens.Start(
        Logged(FloatTo(1.0f, 1.0), "a").SetGuard(owner).OnUpdate([this] { log.push_back("a:update"); }));
    tweens.Update(0.25);
    EXPECT_TRUE(tweens.IsActive(h));
    log.clear();
    const int writesBefore = writes;

    owner.reset();
    EXPECT_FALSE(tweens.IsActive(h));
    tweens.Update(0.25);
    tweens.Kill(h, true);
    tweens.Update(1.0);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, GuardExpiringMidFrameStopsTheWriteThatFollows) {
    // A callback earlier in the frame deletes the node another tween drives.
    auto node = std::make_unique<float>(0.0f);
    std::shared_ptr<int> life = std::make_shared<int>(0);
    float* raw = node.get();
    tweens.Start(FloatTo(1.0f, 0.1).OnComplete([&] {
        life.reset();
        node.reset();
    }));
    tweens.Start(Tween::To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 1.0f, 1.0)
                     .SetGuard(life)
                     .OnComplete([this] { log.push_back("never"); }));
    tweens.Update(0.2);  // would be a write to freed memory without the guard check
    tweens.Update(2.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, TimeScaleAndPausing) {
    float realTime = 0.0f;
    float paused = 0.0f;
    tweens.SetTimeScale(0.5f);
    tweens.Start(FloatTo(1.0f, 1.0));
    tweens.Start(Tween::To([&] { return realTime; }, [&](float v) { realTime = v; }, 1.0f, 1.0).SetIgnoreTimeScale());
    const TweenHandle p = tweens.Start(Tween::To([&] { return paused; }, [&](float v) { paused = v; }, 1.0f, 1.0));
    tweens.Update(0.2);
    EXPECT_FLOAT_EQ(value, 0.1f);
    EXPECT_FLOAT_EQ(realTime, 0.2f);
    EXPECT_FLOAT_EQ(paused, 0.1f);

    tweens.Pause(p);
    tweens.Update(0.2);
    EXPECT_FLOAT_EQ(paused, 0.1f);
    EXPECT_TRUE(tweens.IsActive(p));
    tweens.Play(p);

    tweens.SetPaused(true);
    tweens.Update(0.2);
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_FLOAT_EQ(realTime, 0.4f);
    tweens.SetPaused(false);
    tweens.SetTimeScale(-3.0f);  // clamped to 0: frozen, never backwards
    tweens.Update(0.2);
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_FLOAT_EQ(paused, 0.1f);
    EXPECT_FLOAT_EQ(realTime, 0.6f);
}

TEST_F(TweenTest, ReducedMotionStopsEndlessLoopsAndKeepsFiniteTweens) {
    float looped = 0.0f;
    const auto loop = [&looped] {
        return Tween::To([&looped] { return looped; }, [&looped](float v) { looped = v; }, 1.0f, 0.5)
            .SetLoops(-1, LoopType::Yoyo);
    };
    const TweenHandle running = tweens.Start(loop());
    tweens.Update(0.2);
    EXPECT_EQ(tweens.EndlessCount(), 1u);
    // Switching it on stops the loop (back where it began).
    tweens.SetReducedMotion(true);
    EXPECT_FALSE(tweens.IsActive(running));
    EXPECT_EQ(tweens.EndlessCount(), 0u);
    const float stood = looped;
    tweens.Update(0.2);
    EXPECT_FLOAT_EQ(looped, stood);
    // A new endless loop does not start; a finite tween and a counted loop still play out.
    EXPECT_FALSE(tweens.IsActive(tweens.Start(loop())));
    const TweenHandle once = tweens.Start(FloatTo(10.0f, 0.5));
    const TweenHandle twice = tweens.Start(FloatTo(10.0f, 0.25).SetLoops(2));
    EXPECT_TRUE(tweens.IsActive(once));
    tweens.Update(0.6);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(tweens.IsActive(twice));
    EXPECT_EQ(tweens.EndlessCount(), 0u);
    // Off again: loops start as before.
    tweens.SetReducedMotion(false);
    EXPECT_TRUE(tweens.IsActive(tweens.Start(loop())));
}

// Loops held back under reduced motion come back when it is switched off, unless their
// owner killed them or is gone; a stopped loop leaves its value where the loop began.
TEST_F(TweenTest, LoopsHeldBackByReducedMotionStartAgainWhenItEnds) {
    struct Loop {
        const char* name;
        bool startedBefore;  // running when reduced motion came on, else started under it
        enum { Kept, KilledById, KilledByHandle, OwnerGone } fate;
    };
    const Loop loops[] = {
        {"running, kept", true, Loop::Kept},
        {"held, kept", false, Loop::Kept},
        {"running, killed by id", true, Loop::KilledById},
        {"held, killed by handle", false, Loop::KilledByHandle},
        {"held, owner gone", false, Loop::OwnerGone},
    };
    constexpr std::size_t n = std::size(loops);
    std::array<float, n> values{};
    std::array<TweenHandle, n> handles;
    std::array<std::shared_ptr<int>, n> owners;
    const auto loopOn = [](float* v, const std::shared_ptr<int>& owner, std::string id) {
        return Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 3.0f, 0.5)
            .SetLoops(-1, LoopType::Yoyo)
            .SetId(std::move(id))
            .SetGuard(owner);
    };
    const auto make = [&](std::size_t i) {
        owners[i] = std::make_shared<int>(0);
        values[i] = 1.0f;
        return loopOn(&values[i], owners[i], loops[i].fate == Loop::KilledById ? "doomed" : "");
    };
    float extra = 1.0f;
    const auto extraOwner = std::make_shared<int>(0);
    for (std::size_t i = 0; i < n; ++i)
        if (loops[i].startedBefore) handles[i] = tweens.Start(make(i));
    tweens.Update(0.2);
    tweens.SetReducedMotion(true);
    for (std::size_t i = 0; i < n; ++i) {
        if (!loops[i].startedBefore) handles[i] = tweens.Start(make(i));
        EXPECT_FLOAT_EQ(values[i], 1.0f) << loops[i].name << ": not back where its loop began";
    }
    EXPECT_EQ(tweens.EndlessCount(), 0u);
    EXPECT_EQ(tweens.HeldCount(), n);
    const Tween again = loopOn(&extra, extraOwner, "");
    tweens.Start(again);
    EXPECT_FALSE(tweens.IsActive(tweens.Start(again))) << "a held loop starts once";
    tweens.Kill(tweens.Start(loopOn(&extra, extraOwner, "")));
    tweens.Update(0.3);
    for (std::size_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(values[i], 1.0f) << loops[i].name << ": moved while held";

    for (std::size_t i = 0; i < n; ++i) {
        if (loops[i].fate == Loop::KilledByHandle) tweens.Kill(handles[i]);
        if (loops[i].fate == Loop::OwnerGone) owners[i].reset();
    }
    tweens.Kill("doomed");
    tweens.SetReducedMotion(false);
    tweens.Update(0.25);
    for (std::size_t i = 0; i < n; ++i) {
        const bool kept = loops[i].fate == Loop::Kept;
        EXPECT_EQ(tweens.IsActive(handles[i]), kept) << loops[i].name;
        if (kept) EXPECT_NEAR(values[i], 2.0f, 1e-4f) << loops[i].name << ": did not play from its start";
        else EXPECT_FLOAT_EQ(values[i], 1.0f) << loops[i].name;
    }
    EXPECT_EQ(tweens.HeldCount(), 0u);
    // The one more loop started under reduced motion plays too, once.
    EXPECT_EQ(tweens.EndlessCount(), 3u);
    EXPECT_NEAR(extra, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
