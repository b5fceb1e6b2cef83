/*
 * Checks clip playback and clip loading through the public calls of Animator and AnimationSet. The
 * AnimatorTest cases load two small clips from JSON, play them with hand-picked time steps and
 * compare what the animator passes to its setter, which the fixture keeps in a map. The
 * AnimationSet cases cover the shipped clip file, a table of malformed inputs, and reloading a
 * clip while it plays. Time moves only through Update, so the expected values can be worked out by
 * hand from the keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Animation.h"

namespace engine {
namespace {

// "grow" gives no loop flag and plays once. Its Opacity keys cover only 0.5 to 0.75 of the one
// second, which leaves time on both sides to see the end values held. "spin" loops and turns 180
// degrees a second, so angles are easy to derive.
const char* kClips = R"({
  "clips": [
    {"name": "grow", "duration": 1.0,
     "tracks": [
       {"property": "Scale", "keys": [{"time": 0, "value": 1, "ease": "InQuad"}, {"time": 1, "value": 3}]},
       {"property": "Opacity", "keys": [{"time": 0.5, "value": 0}, {"time": 0.75, "value": 1}]}
     ]},
    {"name": "spin", "duration": 2.0, "loop": true,
     "tracks": [{"property": "Rotation", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 360}]}]}
  ]
})";

// Records what an animator writes, as a node's property setter would receive it.
class AnimatorTest : public ::testing::Test {
protected:
    // The set is filled through a non-const pointer and then kept as const, the form the animators
    // receive. A failed load here is fatal, so the test body does not run.
    void SetUp() override {
        auto set = std::make_shared<AnimationSet>();
        ASSERT_TRUE(set->LoadJson(kClips, "test"));
        clips = set;
    }
    // The setter captures the fixture, so an animator must not outlive it; the tests keep theirs
    // as locals. The map holds the last value written for a property, even after the animator
    // stops.
    Animator MakeAnimator() {
        return Animator(clips, [this](AnimProperty p, float v) { written[p] = v; });
    }

    std::shared_ptr<const AnimationSet> clips;
    std::map<AnimProperty, float> written;
};

TEST_F(AnimatorTest, TracksSampleWithTheEaseOfTheKeyBeforeAndHoldAtTheirEnds) {
    Animator animator = MakeAnimator();
    ASSERT_TRUE(animator.Play("grow"));
    // The first frame is written at once, before any Update.
    EXPECT_FLOAT_EQ(written[AnimProperty::Scale], 1.0f);
    EXPECT_FLOAT_EQ(written[AnimProperty::Opacity], 0.0f);
    animator.Update(0.5);
    EXPECT_FLOAT_EQ(written[AnimProperty::Scale], 1.5f);  // InQuad at half: a quarter of the way
    EXPECT_FLOAT_EQ(written[AnimProperty::Opacity], 0.0f);
    // Time is now 0.625, halfway between the Opacity keys at 0.5 and 0.75. The first of them names
    // no ease, so the value is halfway too.
    animator.Update(0.125);
    EXPECT_FLOAT_EQ(written[AnimProperty::Opacity], 0.5f);
    animator.Update(0.125);
    EXPECT_FLOAT_EQ(written[AnimProperty::Opacity], 1.0f);
    // At 0.85 the last Opacity key has passed while the clip still runs for Scale, so Opacity
    // keeps 1.
    animator.Update(0.1);
    EXPECT_FLOAT_EQ(written[AnimProperty::Opacity], 1.0f);
}

TEST_F(AnimatorTest, OneShotCompletesOnceOnItsLastFrame) {
    Animator animator = MakeAnimator();
    int completes = 0;
    ASSERT_TRUE(animator.Play("grow", std::nullopt, [&] { ++completes; }));
    EXPECT_EQ(animator.Current(), "grow");
    // The animator has to forgive that rounding gap: with a strict comparison against the
    // duration, the clip would still be playing after the tenth step.
    for (int i = 0; i < 10; ++i) animator.Update(0.1);  // sums to a hair under 1.0
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_EQ(animator.Current(), "");
    EXPECT_FLOAT_EQ(written[AnimProperty::Scale], 3.0f);
    animator.Update(1.0);
    EXPECT_EQ(completes, 1);
}

TEST_F(AnimatorTest, LoopWrapsAndTheFlagCanBeOverridden) {
    Animator animator = MakeAnimator();
    ASSERT_TRUE(animator.Play("spin"));
    // 2.5 seconds into a 2 second loop is 0.5 into the second round, and 0.5 / 2 * 360 gives 90
    // degrees.
    animator.Update(2.5);
    EXPECT_TRUE(animator.IsPlaying());
    EXPECT_NEAR(written[AnimProperty::Rotation], 90.0f, 1e-3f);
    EXPECT_NEAR(animator.Time(), 0.5, 1e-9);

    // A looping clip played once; a one-shot clip made to loop.
    ASSERT_TRUE(animator.Play("spin", false));
    // Overshooting a clip that plays once must land on its last key. Wrapping would leave time 1.0
    // and 180 degrees instead of 360.
    animator.Update(3.0);
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_FLOAT_EQ(written[AnimProperty::Rotation], 360.0f);
    ASSERT_TRUE(animator.Play("grow", true));
    // Wraps to 0.5, where InQuad gives 1 + 2 * 0.25 = 1.5; without the loop override Scale would
    // have stopped at 3.
    animator.Update(1.5);
    EXPECT_TRUE(animator.IsPlaying());
    EXPECT_FLOAT_EQ(written[AnimProperty::Scale], 1.5f);
}

TEST_F(AnimatorTest, CompletionCanStartTheNextClipAndStopSilencesIt) {
    Animator animator = MakeAnimator();
    int completes = 0;
    // The callback calls Play on the animator whose Update is still running. The new clip has to
    // survive the rest of that Update, so the finished clip must be cleared before the callback
    // runs, not after it.
    animator.Play("grow", std::nullopt, [&] {
        ++completes;
        animator.Play("spin");
    });
    animator.Update(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(animator.Current(), "spin");
    EXPECT_FLOAT_EQ(written[AnimProperty::Rotation], 0.0f);

    animator.Play("grow", std::nullopt, [&] { ++completes; });
    animator.Update(0.5);
    // Scale stood at 1.5 halfway through; stopping with true puts it back to the clip's first
    // frame, 1. The completion callback is dropped with the clip, so the count stays at 1 even
    // after the time when "grow" would have ended.
    animator.Stop(true);
    EXPECT_FLOAT_EQ(written[AnimProperty::Scale], 1.0f);
    animator.Update(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(animator.IsPlaying());

    // An unknown clip leaves whatever plays alone.
    animator.Play("spin");
    EXPECT_FALSE(animator.Play("nope"));
    EXPECT_EQ(animator.Current(), "spin");
}

TEST(AnimationSet, ShippedClipsLoadAndLookRight) {
    AnimationSet set;
    ASSERT_TRUE(set.LoadFile(std::string(REEL_SOURCE_DIR) + "/engine/tween/clips/ui_clips.json"));
    const auto pulse = set.Find("pulse");
    const auto tap = set.Find("tap");
    ASSERT_TRUE(pulse && tap);
    EXPECT_TRUE(pulse->loop);
    EXPECT_TRUE(tap->loop);

    std::map<AnimProperty, float> low;
    std::map<AnimProperty, float> high;
    // Samples a clip at 101 evenly spaced times, both ends included, and leaves each property's
    // extremes in low and high. Every call clears those maps, so the checks on one clip must come
    // before the next clip is watched.
    auto watch = [&](const AnimationClip& clip) {
        low.clear();
        high.clear();
        std::map<AnimProperty, float> first;
        for (int i = 0; i <= 100; ++i) {
            for (const AnimTrack& track : clip.tracks) {
                const float v = track.Sample(clip.duration * i / 100.0);
                if (i == 0) first[track.property] = v;
                // The first sample seeds the extremes. Starting from the map's default of 0 would
                // give a Scale that never drops below 1 a false minimum of 0.
                low[track.property] = i == 0 ? v : std::min(low[track.property], v);
                high[track.property] = i == 0 ? v : std::max(high[track.property], v);
                // Loops must join up: the last frame matches the first.
                if (i == 100) {
                    EXPECT_NEAR(v, first[track.property], 1e-4f) << clip.name;
                }
            }
        }
    };
    watch(*pulse);
    EXPECT_NEAR(low[AnimProperty::Scale], 1.0f, 1e-4f);
    // The tolerance is wider than for the minimum because the peak may fall between two samples.
    EXPECT_NEAR(high[AnimProperty::Scale], 1.12f, 1e-3f);
    watch(*tap);
    // Presses down-left (y is up) and shrinks, from rest and back.
    EXPECT_LT(low[AnimProperty::PositionX], -5.0f);
    EXPECT_LT(low[AnimProperty::PositionY], -5.0f);
    EXPECT_NEAR(high[AnimProperty::PositionX], 0.0f, 1e-4f);
    EXPECT_LT(low[AnimProperty::Scale], 0.95f);
}

TEST(AnimationSet, BadInputLoadsNothing) {
    struct Case {
        const char* name;
        const char* json;
    };
    const char* good = R"({"name": "ok", "duration": 1, "tracks": []})";
    // An empty track list is valid, as the "ok" clip above shows, so the cases that have one must
    // fail for the reason in their name. HugeValue is a legal double, but 1e300 is far beyond the
    // largest float, about 3.4e38, and key values end up as floats.
    const Case cases[] = {
        {"NotJson", "{clips: ["},
        {"Empty", ""},
        {"NotAnObject", "[1, 2]"},
        {"NoClips", R"({"clip": []})"},
        {"ClipsNotArray", R"({"clips": {}})"},
        {"ClipNotObject", R"({"clips": [3]})"},
        {"NoName", R"({"clips": [{"duration": 1, "tracks": []}]})"},
        {"ZeroDuration", R"({"clips": [{"name": "a", "duration": 0, "tracks": []}]})"},
        {"DurationText", R"({"clips": [{"name": "a", "duration": "1", "tracks": []}]})"},
        {"LoopNotBool", R"({"clips": [{"name": "a", "duration": 1, "loop": 1, "tracks": []}]})"},
        {"NoTracks", R"({"clips": [{"name": "a", "duration": 1}]})"},
        {"UnknownProperty",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Size", "keys": [{"time": 0, "value": 1}]}]}]})"},
        {"NoKeys", R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": []}]}]})"},
        {"KeyWithoutValue",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": [{"time": 0}]}]}]})"},
        {"HugeValue",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": [{"time": 0, "value": 1e300}]}]}]})"},
        {"KeyPastTheEnd",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": [{"time": 2, "value": 1}]}]}]})"},
        {"KeysOutOfOrder",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}]}]})"},
        {"UnknownEase",
         R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Scale", "keys": [{"time": 0, "value": 1, "ease": "Wobbly"}]}]}]})"},
        {"DuplicateNames", R"({"clips": [{"name": "a", "duration": 1, "tracks": []}, {"name": "a", "duration": 1, "tracks": []}]})"},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so a size of 0 shows that this input left nothing behind.
        AnimationSet set;
        EXPECT_FALSE(set.LoadJson(c.json, c.name)) << c.name;
        EXPECT_EQ(set.Size(), 0u) << c.name;
    }
    // One bad clip after a good one: still nothing, and what was loaded before stays.
    AnimationSet set;
    ASSERT_TRUE(set.LoadJson(std::string(R"({"clips": [)") + good + "]}"));
    // "new" is valid by itself and comes first, so it would slip in if clips were added while
    // parsing. The whole input has to pass before the set changes.
    EXPECT_FALSE(set.LoadJson(R"({"clips": [{"name": "new", "duration": 1, "tracks": []}, {"name": ""}]})"));
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_FALSE(set.Find("new"));
    EXPECT_FALSE(set.LoadFile(std::string(REEL_TEST_BINARY_DIR) + "/no/such/clips.json"));
    EXPECT_EQ(set.Size(), 1u);
}

TEST(AnimationSet, ReloadingReplacesAClipWithoutPullingItFromAPlayer) {
    auto set = std::make_shared<AnimationSet>();
    ASSERT_TRUE(set->LoadJson(
        R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Opacity", "keys": [{"time": 0, "value": 0.25}]}]}]})"));
    float opacity = 0.0f;
    Animator animator(set, [&](AnimProperty, float v) { opacity = v; });
    animator.Play("a", true);
    // The same name in a later load replaces the clip, whereas twice within one input is an error,
    // as DuplicateNames shows.
    ASSERT_TRUE(set->LoadJson(
        R"({"clips": [{"name": "a", "duration": 1, "tracks": [{"property": "Opacity", "keys": [{"time": 0, "value": 0.75}]}]}]})"));
    EXPECT_EQ(set->Size(), 1u);
    // The animator still plays the clip it found at Play, so it writes the old 0.25. Only the next
    // Play looks the name up again and gets 0.75.
    animator.Update(0.1);
    EXPECT_FLOAT_EQ(opacity, 0.25f);
    animator.Play("a");
    EXPECT_FLOAT_EQ(opacity, 0.75f);
}

}  // namespace
}  // namespace engine
