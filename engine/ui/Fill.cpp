/*
 * Draws a textured or plain box, whole or cut by a fill, as triangles on the canvas. DrawBox is
 * the way in: it sends a partial radial fill to DrawRadial as a fan and cuts the others down to
 * one quad. Both build their corners with MakeVertex, which derives texture coordinates and colour
 * from the position in the full box, so a cut crops the picture instead of squeezing it.
 */
#include "engine/ui/Fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Local y points up while v runs down from the top: in a 100 by 40 box, the local point (-50, 20)
// gets uv (0, 0) and the top colour. The offset moves only the drawn position, not the uv or the
// gradient.
CanvasVertex MakeVertex(const DrawState& state, Vec2 local, Vec2 size, Vec2 offset, const Color& top,
                        const Color& bottom) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Clamped: SDL refuses the whole draw for a uv a rounding error outside 0..1.
    const float u = std::clamp(hx > 0 ? (local.x + hx) / size.x : 0.5f, 0.0f, 1.0f);
    const float v = std::clamp(hy > 0 ? (hy - local.y) / size.y : 0.5f, 0.0f, 1.0f);
    const Color c = Modulate(Lerp(top, bottom, std::clamp(v, 0.0f, 1.0f)), state.tint);
    return {state.world.Apply(local + offset), c, {u, v}};
}

void DrawRadial(DrawContext& ctx, const DrawState& state, SDL_Texture* texture, Vec2 size, Vec2 offset,
                const Color& top, const Color& bottom, const FillSpec& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Angles measured from the top; the box outline is straight between its corners,
    // so the fan needs only the start, the end and the corners in between.
    const float sweep = amount * 2.0f * kPi;
    std::vector<float> angles{0.0f};
    const float cornerAngles[4] = {std::atan2(hx, hy), kPi - std::atan2(hx, hy), kPi + std::atan2(hx, hy),
                                   2.0f * kPi - std::atan2(hx, hy)};
    // The strict comparison leaves out a corner that lies exactly at the end, which is added next
    // anyway. For a square at amount 0.5 the angles are 0, 45, 135 and 180 degrees, giving three
    // triangles around the centre.
    for (float a : cornerAngles)
        if (a < sweep) angles.push_back(a);
    angles.push_back(sweep);
    std::vector<CanvasVertex> verts;
    verts.push_back(MakeVertex(state, {0, 0}, size, offset, top, bottom));
    for (float a : angles) {
        const float dx = std::sin(a) * (fill.clockwise ? 1.0f : -1.0f), dy = std::cos(a);
        // Distances along the ray to the side edge and to the top or bottom edge; the nearer one
        // is where it leaves the box. The huge value stands for a ray parallel to that edge and
        // avoids dividing by zero.
        const float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e9f;
        const float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e9f;
        const float t = std::min(tx, ty);
        verts.push_back(MakeVertex(state, {dx * t, dy * t}, size, offset, top, bottom));
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    ctx.canvas.DrawGeometry(texture, verts, indices);
}

}  // namespace

void DrawBox(DrawContext& ctx, const DrawState& state, SDL_Texture* texture, Vec2 size, Vec2 offset,
             const Color& top, const Color& bottom, const FillSpec& fill) {
    if (size.x <= 0 || size.y <= 0) return;
    // A full radial fill covers the whole box: one quad the renderer can copy, not a fan.
    if (fill.mode == FillMode::Radial && fill.amount < 1.0f) {
        DrawRadial(ctx, state, texture, size, offset, top, bottom, fill);
        return;
    }
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    float x0 = -hx, x1 = hx, y0 = -hy, y1 = hy;
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.mode == FillMode::Horizontal) {
        // With width 200 and amount 0.25, clockwise keeps x from -100 to -50; otherwise 50 to 100
        // is kept, growing from the right.
        if (fill.clockwise) x1 = -hx + size.x * amount;
        else x0 = hx - size.x * amount;
    } else if (fill.mode == FillMode::Vertical) {
        y1 = -hy + size.y * amount;
    }
    // An amount of zero leaves no area, so nothing is drawn.
    if (x1 <= x0 || y1 <= y0) return;
    const CanvasVertex v[4] = {
        MakeVertex(state, {x0, y0}, size, offset, top, bottom),
        MakeVertex(state, {x1, y0}, size, offset, top, bottom),
        MakeVertex(state, {x1, y1}, size, offset, top, bottom),
        MakeVertex(state, {x0, y1}, size, offset, top, bottom),
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    ctx.canvas.DrawGeometry(texture, v, kIndices);
}

}  // namespace engine
