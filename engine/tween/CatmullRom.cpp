/*
 * Evaluates a smooth curve through a list of points. The constructor gives every point a parameter
 * by its share of the summed straight distances; At searches those for the segment holding t and
 * passes the local fraction to Segment, which blends four neighbouring points. The knots inside
 * Segment are a separate spacing, set by m_alpha, and affect the shape rather than each segment's
 * share of t.
 */
#include "engine/tween/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Coincident points would make a zero knot gap and divide by zero.
constexpr float kMinKnotGap = 1e-4f;

// Distance to the power alpha, taken from the squared distance to save a root: points 4 apart give
// 16^0.25 = 2 at alpha 0.5. Alpha 0 gives 1 for every pair.
float KnotGap(Vec2 a, Vec2 b, float alpha) {
    const Vec2 d = b - a;
    const float squared = d.x * d.x + d.y * d.y;
    return std::max(kMinKnotGap, std::pow(squared, alpha * 0.5f));
}

}  // namespace

CatmullRomPath::CatmullRomPath(std::vector<Vec2> points, PathCurve curve)
    : m_points(std::move(points)), m_alpha(curve == PathCurve::Centripetal ? 0.5f : 0.0f) {
    if (m_points.empty()) return;
    m_params.assign(m_points.size(), 0.0f);
    float total = 0.0f;
    for (std::size_t i = 1; i < m_points.size(); ++i) total += (m_points[i] - m_points[i - 1]).Length();
    const std::size_t segments = m_points.size() - 1;
    float run = 0.0f;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        // A path whose points all coincide still needs increasing parameters.
        run += total > 0.0f ? (m_points[i] - m_points[i - 1]).Length() / total : 1.0f / segments;
        m_params[i] = run;
    }
    // Removes the rounding error of the running sum. Segments of length 3 and 1 give 0, 0.75 and
    // 1.
    m_params.back() = 1.0f;
}

float CatmullRomPath::PointParam(std::size_t index) const {
    if (m_params.empty()) return 0.0f;
    // An index past the end gives the last point's parameter.
    return m_params[std::min(index, m_params.size() - 1)];
}

Vec2 CatmullRomPath::At(float t) const {
    if (m_points.empty()) return {};
    // The negated test also sends NaN to the first point.
    if (m_points.size() == 1 || !(t > 0.0f)) return m_points.front();
    if (t >= 1.0f) return m_points.back();
    // The segment whose parameter range holds t.
    const auto next = std::upper_bound(m_params.begin(), m_params.end(), t);
    const std::size_t i = static_cast<std::size_t>(next - m_params.begin()) - 1;
    const float span = m_params[i + 1] - m_params[i];
    const float u = span > 0.0f ? (t - m_params[i]) / span : 0.0f;
    return Segment(i, u);
}

// Needs at least two points, which At ensures. From (0,0) and (2,1), index -1 gives (-2,-1).
Vec2 CatmullRomPath::PointOrMirror(long index) const {
    const long last = static_cast<long>(m_points.size()) - 1;
    if (index < 0) return m_points[0] * 2.0f - m_points[1];
    if (index > last) return m_points[last] * 2.0f - m_points[last - 1];
    return m_points[static_cast<std::size_t>(index)];
}

Vec2 CatmullRomPath::Segment(std::size_t i, float u) const {
    const long k = static_cast<long>(i);
    const Vec2 p0 = PointOrMirror(k - 1);
    const Vec2 p1 = PointOrMirror(k);
    const Vec2 p2 = PointOrMirror(k + 1);
    const Vec2 p3 = PointOrMirror(k + 2);
    // Returning the points themselves keeps segment ends exact.
    if (u <= 0.0f) return p1;
    if (u >= 1.0f) return p2;

    // Barry-Goldman evaluation of the non-uniform curve between p1 and p2.
    const float t0 = 0.0f;
    const float t1 = t0 + KnotGap(p0, p1, m_alpha);
    const float t2 = t1 + KnotGap(p1, p2, m_alpha);
    const float t3 = t2 + KnotGap(p2, p3, m_alpha);
    const float t = t1 + (t2 - t1) * u;

    const Vec2 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const Vec2 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const Vec2 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const Vec2 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const Vec2 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

}  // namespace engine
