#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class PathCurve {
    // Knots spaced by the square root of the distance between points: no cusps or
    // loops where points bunch up, the right default for hand-placed paths.
    Centripetal,
    // Evenly spaced knots: the textbook curve, rounder but may loop on tight turns.
    Uniform,
};

// A smooth curve through every point in order (Catmull-Rom). The ends are
// extended by mirroring so the curve starts and stops on the first and last point.
// At(t) walks it with t in [0, 1]; each segment gets a share of t matching its
// straight length, so the speed stays roughly even along uneven segments.
class CatmullRomPath {
public:
    CatmullRomPath() = default;
    explicit CatmullRomPath(std::vector<Vec2> points, PathCurve curve = PathCurve::Centripetal);

    // t is clamped to [0, 1]. An empty path gives (0, 0); one point gives that point.
    Vec2 At(float t) const;
    // The t at which At passes exactly through Points()[index].
    float PointParam(std::size_t index) const;
    const std::vector<Vec2>& Points() const { return m_points; }

private:
    Vec2 Segment(std::size_t i, float u) const;
    Vec2 PointOrMirror(long index) const;

    std::vector<Vec2> m_points;
    std::vector<float> m_params;  // PointParam for each point, ascending, 0 .. 1
    float m_alpha = 0.5f;
};

}  // namespace engine
