/*
 * Checks easing curves in two ways. A parameterised suite runs the same properties on each curve
 * in kAll: exact ends, clamped input, small steps and a name that parses back. Two helper
 * predicates tell that suite which curves may leave the 0..1 range or move backwards, so the
 * strict checks apply just to the rest. Plain tests then pin single values, the size of the
 * overshoot and what the parser accepts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// The parameterised suite takes its curves from this list alone, so a curve left out here gets
// none of the property checks.
constexpr Ease kAll[] = {
    Ease::Linear,
    Ease::InSine, Ease::OutSine, Ease::InOutSine,
    Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
    Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
    Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
    Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
    Ease::InCirc, Ease::OutCirc, Ease::InOutCirc,
    Ease::InBack, Ease::OutBack, Ease::InOutBack,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBounce, Ease::OutBounce, Ease::InOutBounce,
};

// These curves may leave 0..1 and turn back, so the range and no-going-back checks skip them. The
// finite and step-size checks still apply to them.
bool Overshoots(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
           e == Ease::OutElastic || e == Ease::InOutElastic;
}

// A bounce falls back between hits but stays within 0..1, so it is excused from the no-going-back
// check and not from the range check.
bool IsBounce(Ease e) { return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce; }

class EveryEase : public ::testing::TestWithParam<Ease> {};

// Compares exactly, with no tolerance, because a formula alone may miss its ends: 2^(10(t - 1))
// gives about 0.001 at t = 0, not 0.
TEST_P(EveryEase, EndsAreExactAndOutsideIsClamped) {
    const Ease e = GetParam();
    EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
    EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
    EXPECT_EQ(ApplyEase(e, -0.5f), 0.0f);
    EXPECT_EQ(ApplyEase(e, 2.0f), 1.0f);
}

TEST_P(EveryEase, StaysNearItsEndsAndHasNoJumps) {
    const Ease e = GetParam();
    // The 0.04 step limit below depends on this count. A step of 1/2000 moves a quarter circle by
    // at most about sqrt(2 * 0.0005) = 0.032; fewer steps would need a larger limit.
    constexpr int kSteps = 2000;
    float previous = ApplyEase(e, 0.0f);
    for (int i = 1; i <= kSteps; ++i) {
        const float v = ApplyEase(e, static_cast<float>(i) / kSteps);
        // ASSERT leaves the test at the first NaN or infinity, which would otherwise fail the
        // comparisons on step after step.
        ASSERT_TRUE(std::isfinite(v)) << EaseName(e) << " at step " << i;
        if (!Overshoots(e)) {
            EXPECT_GE(v, -1e-5f) << EaseName(e);
            EXPECT_LE(v, 1.0f + 1e-5f) << EaseName(e);
        }
        // Circ is steepest (a square root at its ends); anything bigger is a broken
        // branch or halves that do not meet at 0.5.
        EXPECT_LT(std::abs(v - previous), 0.04f) << EaseName(e) << " at step " << i;
        // The 1e-6 slack absorbs float rounding where a curve is nearly flat.
        if (!Overshoots(e) && !IsBounce(e)) {
            EXPECT_GE(v, previous - 1e-6f) << EaseName(e) << " goes backwards at step " << i;
        }
        previous = v;
    }
}

TEST_P(EveryEase, NameRoundTrips) {
    const Ease e = GetParam();
    Ease parsed = Ease::Linear;
    // The return value has to be checked as well: parsed already holds Linear, so for that curve
    // the comparison below would pass even if nothing was parsed.
    ASSERT_TRUE(ParseEase(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
}

// The curve's name becomes part of the test name. GoogleTest wants those unique and made of
// letters, digits and underscores, so EaseName must keep to that for the listed curves.
INSTANTIATE_TEST_SUITE_P(All, EveryEase, ::testing::ValuesIn(kAll),
                         [](const auto& info) { return std::string(EaseName(info.param)); });

TEST(Ease, KnownMidValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values come from the formulas by hand. InOutCubic at 0.75 is 1 - (2 - 1.5)^3 / 2 =
    // 0.9375, and InBounce at 0.5 is the mirror of OutBounce, 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        // Every InOut curve crosses the middle at the middle.
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, BackOvershootsAndBounceStaysInRange) {
    float outBackMax = 0.0f;
    float inBackMin = 0.0f;
    // Minimum and maximum start at the opposite ends of the range, so the first samples replace
    // them.
    float bounceMin = 1.0f;
    float bounceMax = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        outBackMax = std::max(outBackMax, ApplyEase(Ease::OutBack, t));
        inBackMin = std::min(inBackMin, ApplyEase(Ease::InBack, t));
        for (Ease b : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
            bounceMin = std::min(bounceMin, ApplyEase(b, t));
            bounceMax = std::max(bounceMax, ApplyEase(b, t));
        }
    }
    // The usual constant goes about 10% past the end.
    EXPECT_NEAR(outBackMax, 1.1f, 0.01f);
    // InBack is OutBack turned around, 1 - OutBack(1 - t), so a peak of 1.1 becomes a dip to -0.1.
    EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
    EXPECT_GE(bounceMin, 0.0f);
    EXPECT_LE(bounceMax, 1.0f);
}

TEST(Ease, ParseIgnoresCaseAndRejectsOtherText) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(ParseEase("outback", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_TRUE(ParseEase("INOUTSINE", e));
    EXPECT_EQ(e, Ease::InOutSine);
    // Near misses: an inner space, a letter too many, a missing direction, an extra prefix and a
    // direction with no curve. Matching must cover the whole text, not a part of it.
    for (const char* bad : {"", "Out Back", "OutBackk", "Back", "easeOutBack", "InOut"}) {
        // A failed parse must leave the output alone, so a caller can put its default there
        // beforehand.
        Ease untouched = Ease::InQuad;
        EXPECT_FALSE(ParseEase(bad, untouched)) << bad;
        EXPECT_EQ(untouched, Ease::InQuad) << bad;
    }
}

}  // namespace
}  // namespace engine
