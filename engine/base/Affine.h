#pragma once

#include <cmath>

#include "engine/base/Math.h"

namespace engine {

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Position, rotation in degrees (counter-clockwise, y up) and scale, applied scale first.
    static Affine Compose(Vec2 position, float rotationDegrees, Vec2 scale) {
        const float rad = rotationDegrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend Affine operator*(const Affine& m, const Affine& n) {
        // m applied after n.
        return {m.a * n.a + m.c * n.b,  m.b * n.a + m.d * n.b,  m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d,  m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    float Determinant() const { return a * d - b * c; }

    // The inverse; the identity when the transform is degenerate (scale 0).
    Affine Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        const float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace engine
