#include "engine/scene/NodeTweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/tween/tests/TimedEvent.h"

namespace engine {
namespace {

using Event = testing::TimedEvent;

// What the node shows at one moment, with motion and with reduced motion.
struct Sample {
    double time;
    float moving;
    float still;
    float opacity = -1.0f;  // < 0: not checked
};

struct ScaleCase {
    const char* name;
    float startScale;
    float startOpacity;
    // Builds the tween on the node; `mark` logs a named moment of it.
    std::function<Tween(Node&, const std::function<std::function<void()>(std::string)>& mark)> build;
    std::vector<Sample> samples;
    std::vector<Event> events;  // the same with and without motion
    bool endsVisible;
};

const ScaleCase kCases[] = {
    {"pop-in 0 -> 1.05 -> 1",
     0.0f, 1.0f,
     [](Node& n, const auto& mark) {
         return Tween::Sequence()
             .Append(ScaleTo(n, 1.05f, 0.3))
             .Append(ScaleTo(n, 1.0f, 0.15))
             .AppendCallback(mark("shown"));
     },
     {{0.05, 0.175f, 1.0f}, {0.15, 0.525f, 1.0f}, {0.3, 1.05f, 1.0f}, {0.4, 1.0167f, 1.0f},
      {0.45, 1.0f, 1.0f}},
     {{0.45, "shown"}},
     true},
    {"shrink to hide, hidden in a callback",
     1.0f, 1.0f,
     [](Node& n, const auto& mark) {
         return Tween::Sequence()
             .Append(ScaleTo(n, 0.0f, 0.2))
             .AppendCallback([&n, hidden = mark("hidden")] {
                 n.SetVisible(false);
                 hidden();
             });
     },
     {{0.05, 0.75f, 0.0f}, {0.1, 0.5f, 0.0f}, {0.2, 0.0f, 0.0f}, {0.5, 0.0f, 0.0f}},
     {{0.2, "hidden"}},
     false},
    {"a pop joined with a fade, after a pause",
     0.5f, 0.0f,
     [](Node& n, const auto& mark) {
         return Tween::Sequence()
             .AppendInterval(0.2)
             .Append(ScaleTo(n, 1.2f, 0.3))
             .Join(FadeTo(n, 1.0f, 0.3).OnComplete(mark("faded")))
             .Append(ScaleTo(n, 1.0f, 0.1))
             .AppendCallback(mark("settled"));
     },
     // The pause keeps the size it had; the fade is the still form and plays as ever.
     {{0.1, 0.5f, 0.5f, 0.0f}, {0.35, 0.85f, 1.0f, 0.5f}, {0.5, 1.2f, 1.0f, 1.0f}, {0.6, 1.0f, 1.0f, 1.0f}},
     {{0.5, "faded"}, {0.6, "settled"}},
     true},
    {"a tip shown, read, then shrunk away",
     0.0f, 1.0f,
     [](Node& n, const auto& mark) {
         return Tween::Sequence()
             .Append(ScaleTo(n, 1.0f, 0.2))
             .AppendInterval(1.0)
             .Append(ScaleTo(n, 0.0f, 0.2))
             .AppendCallback([&n, gone = mark("gone")] {
                 n.SetVisible(false);
                 gone();
             });
     },
     // The long pause is a state of its own: the tip stays up for it.
     {{0.05, 0.25f, 1.0f}, {0.6, 1.0f, 1.0f}, {1.3, 0.5f, 0.0f}, {1.4, 0.0f, 0.0f}},
     {{1.4, "gone"}},
     false},
    {"a pop nested in a sequence, settled by the outer one",
     0.0f, 1.0f,
     [](Node& n, const auto& mark) {
         return Tween::Sequence()
             .Append(Tween::Sequence().Append(ScaleTo(n, 1.1f, 0.3)).Append(ScaleTo(n, 1.0f, 0.18)))
             .Append(ScaleTo(n, 1.0f, 0.1))
             .AppendCallback(mark("ready"));
     },
     {{0.15, 0.55f, 1.0f}, {0.3, 1.1f, 1.0f}, {0.4, 1.0444f, 1.0f}, {0.6, 1.0f, 1.0f}},
     {{0.6, "ready"}},
     true},
    {"a lone overshooting pop",
     1.25f, 1.0f,
     [](Node& n, const auto& mark) { return ScaleTo(n, 1.0f, 0.3).SetEase(Ease::OutBack).OnComplete(mark("done")); },
     {{0.05, 1.0954f, 1.0f}, {0.3, 1.0f, 1.0f}},
     {{0.3, "done"}},
     true},
};

class ScaleUnderReducedMotionTest : public ::testing::TestWithParam<bool> {};

// Under reduced motion a scale tween shows its end size from the first frame and holds
// it for its time, so everything timed after it happens when it would with motion.
TEST_P(ScaleUnderReducedMotionTest, HoldsTheEndSizeAndKeepsTheTiming) {
    const bool reduced = GetParam();
    constexpr double kFrame = 0.05;
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TweenManager tweens;
        tweens.SetReducedMotion(reduced);
        Node node("piece");
        node.SetScale(c.startScale);
        node.SetOpacity(c.startOpacity);
        double now = 0.0;
        std::vector<Event> events;
        const auto mark = [&](std::string name) -> std::function<void()> {
            return [&events, &now, name] { events.push_back({std::round(now * 1000.0) / 1000.0, name}); };
        };
        tweens.Start(c.build(node, mark));
        for (const Sample& s : c.samples) {
            while (now + kFrame / 2 < s.time) {
                now += kFrame;
                tweens.Update(kFrame);
            }
            const float want = reduced ? s.still : s.moving;
            EXPECT_NEAR(node.Scale().x, want, 1e-3f) << "scale at " << s.time;
            EXPECT_NEAR(node.Scale().y, want, 1e-3f) << "scale at " << s.time;
            if (s.opacity >= 0.0f) {
                EXPECT_NEAR(node.Opacity(), s.opacity, 1e-3f) << "opacity at " << s.time;
            }
        }
        for (int i = 0; i < 10; ++i) {
            now += kFrame;
            tweens.Update(kFrame);
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(node.Visible(), c.endsVisible);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

// The setting is read when a tween starts: one already under way plays on as it began.
TEST(ScaleUnderReducedMotion, IsDecidedWhenTheTweenStarts) {
    TweenManager tweens;
    Node early("early");
    Node late("late");
    early.SetScale(0.0f);
    late.SetScale(0.0f);
    tweens.Start(ScaleTo(early, 1.0f, 0.4));
    tweens.Update(0.1);
    tweens.SetReducedMotion(true);
    tweens.Start(ScaleTo(late, 1.0f, 0.4));
    tweens.Update(0.1);
    EXPECT_NEAR(early.Scale().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(late.Scale().x, 1.0f);
    tweens.SetReducedMotion(false);
    tweens.Update(0.1);
    EXPECT_NEAR(early.Scale().x, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(late.Scale().x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Motion, ScaleUnderReducedMotionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Moving"; });

}  // namespace
}  // namespace engine
