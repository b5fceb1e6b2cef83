/*
 * Checks curves that pass through a list of points, first on their own and then as driven by a
 * tween. A parameterised test crosses the point lists with both curve types and looks for missed
 * points, jumps and NaN. Further tests compare the two types by length and cover paths with no
 * extent. The last one builds the same path beside the tween and uses PointParam to work out when
 * each point is due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/CatmullRom.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

// The name becomes the first half of a test name, so it must be unique in kPaths and hold no
// spaces.
struct PathCase {
    const char* name;
    std::vector<Vec2> points;
};

// Shapes that strain the maths: segments of very different length, a near reversal, a segment of
// zero length (where dividing by the spacing would give NaN) and a path with no inner points to
// take tangents from.
const PathCase kPaths[] = {
    {"Square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
    {"Uneven", {{0, 0}, {5, 0}, {300, 40}, {310, 45}, {-50, 200}}},
    {"HairpinTurn", {{0, 0}, {200, 0}, {0, 1}}},
    {"RepeatedPoint", {{0, 0}, {50, 50}, {50, 50}, {100, 0}}},
    {"TwoPoints", {{-10, 3}, {20, 7}}},
};

class PathShape : public ::testing::TestWithParam<std::tuple<PathCase, PathCurve>> {};

TEST_P(PathShape, PassesThroughEveryPointWithoutJumps) {
    const auto& [c, curve] = GetParam();
    const CatmullRomPath path(c.points, curve);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        // PointParam gives the place in 0..1 where the path reaches point i. Inner points get a
        // small tolerance, while the two ends below must match exactly.
        const Vec2 at = path.At(path.PointParam(i));
        EXPECT_LT(Distance(at, c.points[i]), 1e-3f) << "point " << i;
    }
    EXPECT_EQ(path.At(0.0f), c.points.front());
    EXPECT_EQ(path.At(1.0f), c.points.back());

    // Continuous: no sample strays far from the one before, and none is NaN.
    float length = 0.0f;
    for (std::size_t i = 1; i < c.points.size(); ++i) length += Distance(c.points[i], c.points[i - 1]);
    constexpr int kSamples = 1000;
    Vec2 previous = path.At(0.0f);
    for (int i = 1; i <= kSamples; ++i) {
        const Vec2 p = path.At(static_cast<float>(i) / kSamples);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "sample " << i;
        // The limit scales with the path. Square has a straight length of 300, so one sample may
        // move 15 where the average is near 0.3; that leaves room for uneven speed but not for a
        // jump to another segment.
        EXPECT_LT(Distance(p, previous), length * 0.05f + 1e-3f) << "sample " << i;
        previous = p;
    }
}

// Combine pairs each of the five paths with both curve types, giving ten runs with names such as
// SquareUniform.
INSTANTIATE_TEST_SUITE_P(Paths, PathShape,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::Values(PathCurve::Centripetal, PathCurve::Uniform)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == PathCurve::Centripetal ? "Centripetal" : "Uniform");
                         });

TEST(Path, CentripetalHugsASmallBumpBetweenLongStretches) {
    // Uneven spacing makes the uniform curve overshoot and loop around the bump;
    // the centripetal one stays close to the straight lines between the points.
    const std::vector<Vec2> points = {{0, 0}, {100, 0}, {102, 2}, {104, 0}, {200, 0}};
    // Adds up 10000 short chords. That comes very close to the true length, so a small loop around
    // the bump shows up as extra distance.
    auto curveLength = [&](PathCurve curve) {
        const CatmullRomPath path(points, curve);
        float length = 0.0f;
        Vec2 previous = path.At(0.0f);
        for (int i = 1; i <= 10000; ++i) {
            const Vec2 p = path.At(i / 10000.0f);
            length += Distance(p, previous);
            previous = p;
        }
        return length;
    };
    float straight = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) straight += Distance(points[i], points[i - 1]);
    // The straight length is 100 + 2.83 + 2.83 + 96, about 201.7. The centripetal curve must stay
    // under about 205.7 and the uniform one must exceed about 211.7.
    EXPECT_LT(curveLength(PathCurve::Centripetal), straight * 1.02f);
    EXPECT_GT(curveLength(PathCurve::Uniform), straight * 1.05f);
}

// No points gives the origin, and one point gives that point everywhere. Identical points have
// zero total length, and a NaN from dividing by it would fail the comparison.
TEST(Path, DegeneratePathsAreSafe) {
    EXPECT_EQ(CatmullRomPath().At(0.5f), (Vec2{0, 0}));
    EXPECT_EQ(CatmullRomPath({{3, 4}}).At(0.5f), (Vec2{3, 4}));
    const CatmullRomPath same({{1, 1}, {1, 1}, {1, 1}});
    EXPECT_EQ(same.At(0.4f), (Vec2{1, 1}));
}

TEST(Path, TweenStartsFromTheGetterAndVisitsEachPoint) {
    TweenManager tweens;
    Vec2 pos{0, 0};
    const std::vector<Vec2> points = {{100, 0}, {100, 100}, {0, 100}};
    bool done = false;
    // The getter supplies the first point of the curve when the tween starts, so the list holds
    // just the points still to visit.
    tweens.Start(Tween::Path([&] { return pos; }, [&](Vec2 p) { pos = p; }, points, 2.0).OnComplete([&] {
        done = true;
    }));
    // The same curve the tween builds: the start, then the points.
    const CatmullRomPath expected({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    double now = 0.0;
    for (std::size_t i = 1; i < 4; ++i) {
        // Update takes a time step, not a time, hence the difference from now. A point's parameter
        // times the 2 second duration is its due time; the last has parameter 1, so that step also
        // completes the tween.
        const double at = expected.PointParam(i) * 2.0;
        tweens.Update(at - now);
        now = at;
        EXPECT_LT(Distance(pos, expected.Points()[i]), 1e-2f) << "point " << i;
    }
    EXPECT_TRUE(done);

    // Relative: every point is an offset from where it starts.
    pos = {1000, 1000};
    tweens.Start(Tween::Path([&] { return pos; }, [&](Vec2 p) { pos = p; }, {{10, 0}, {10, 10}}, 1.0).SetRelative());
    tweens.Update(1.0);
    // Offsets count from the start and do not add up along the path: the last one, {10, 10}, gives
    // 1010, 1010, where chaining would give 1020, 1010.
    EXPECT_EQ(pos, (Vec2{1010, 1010}));
}

}  // namespace
}  // namespace engine
