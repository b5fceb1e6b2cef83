/*
 * Draws rounded panels and rings as textures baked in their final colours and pixel size, then
 * placed with DrawBox. Each Draw first asks its BakeScale which world scale to bake at, and that
 * answer stays at 1 until the scale has settled. Panel layers go from back to front: shadow, body,
 * border.
 */
#include "engine/ui/Panel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Rounds to whole pixels but never below 1, so a thin shape still gets a texture: 10.4 units at
// scale 1.5 give 16, and 0.3 at scale 1 gives 1.
int Px(float units, float scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

// Draws at one scale before the shape is baked at it.
constexpr int kSteadyDraws = 2;

}  // namespace

Panel::Panel(std::string name, Vec2 size, Color color, float radius)
    : Node(std::move(name)), m_top(color), m_bottom(color), m_radius(radius) {
    SetSize(size);
}

void Panel::Draw(DrawContext& ctx, const DrawState& state) const {
    const Vec2 size = Size();
    if (size.x <= 0 || size.y <= 0) return;
    const Vec2 scale = m_bakeScale.Update(state.world);
    const float ps = ctx.canvas.PixelScale();
    // A corner radius or blur is a single number for both axes, so under uneven scaling it follows
    // the smaller one.
    const float psx = ps * scale.x, psy = ps * scale.y, psr = ps * std::min(scale.x, scale.y);
    // Corners cannot exceed half the shorter side: a 100 by 40 panel with radius 30 uses 20.
    const float radius = std::min(m_radius, std::min(size.x, size.y) * 0.5f);
    using Shape = TextureCache::Shape;
    // Drawn only for a full fill; a partly filled panel has no shadow.
    if (m_shadow && m_shadow->color.a > 0 && m_fill.mode == FillMode::Full) {
        const float blur = m_shadow->blur;
        // The blur needs room on both sides, so with blur 14 a 100 by 40 panel has a 128 by 68
        // shadow.
        const Vec2 shadowSize{size.x + blur * 2, size.y + blur * 2};
        SDL_Texture* shadow = ctx.textures.Painted(
            {Shape::SoftShadow, Px(shadowSize.x, psx), Px(shadowSize.y, psy), Px(radius, psr), Px(blur, psr)},
            m_shadow->color, m_shadow->color);
        DrawBox(ctx, state, shadow, shadowSize, m_shadow->offset, Color::White(), Color::White());
    }
    if (radius > 0.5f || m_top != m_bottom) {
        // Colour and shape baked together, so the quad carries one colour and the
        // software renderer copies it.
        const Shape shape = radius > 0.5f ? Shape::RoundedRect : Shape::Rect;
        SDL_Texture* body = ctx.textures.Painted({shape, Px(size.x, psx), Px(size.y, psy), Px(radius, psr)}, m_top, m_bottom);
        DrawBox(ctx, state, body, size, {0, 0}, Color::White(), Color::White(), m_fill);
    } else {
        DrawBox(ctx, state, nullptr, size, {0, 0}, m_top, m_bottom, m_fill);
    }
    // Baked at the body's size and drawn with the same fill, so border and body line up and are
    // cut alike.
    if (m_borderWidth > 0 && m_borderColor.a > 0) {
        SDL_Texture* frame = ctx.textures.Painted(
            {Shape::RoundedFrame, Px(size.x, psx), Px(size.y, psy), Px(radius, psr), Px(m_borderWidth, psr)},
            m_borderColor, m_borderColor);
        DrawBox(ctx, state, frame, size, {0, 0}, Color::White(), Color::White(), m_fill);
    }
}

Ring::Ring(std::string name, float diameter, float thickness, Color color)
    : Node(std::move(name)), m_top(color), m_bottom(color), m_thickness(thickness) {
    SetSize({diameter, diameter});
}

void Ring::Draw(DrawContext& ctx, const DrawState& state) const {
    const float diameter = std::min(Size().x, Size().y);
    if (diameter <= 0) return;
    const Vec2 scale = m_bakeScale.Update(state.world);
    const float ps = ctx.canvas.PixelScale() * std::min(scale.x, scale.y);
    // Zero thickness becomes the full diameter, which leaves no hole and gives a disc.
    const float thickness = m_thickness > 0 ? m_thickness : diameter;
    SDL_Texture* ring =
        ctx.textures.Painted({TextureCache::Shape::Ring, Px(diameter, ps), Px(diameter, ps), Px(thickness, ps)}, m_top, m_bottom);
    DrawBox(ctx, state, ring, {diameter, diameter}, {0, 0}, Color::White(), Color::White(), m_fill);
}

Vec2 BakeScale::Update(const Affine& world) {
    const Vec2 scale{std::hypot(world.a, world.b), std::hypot(world.c, world.d)};
    // Compared with the scale that started the count, not the previous draw's, so a slow drift
    // adds up and restarts it.
    if (std::fabs(scale.x - m_last.x) < 1e-4f && std::fabs(scale.y - m_last.y) < 1e-4f) {
        if (m_steady < kSteadyDraws) ++m_steady;
    } else {
        m_last = scale;
        m_steady = 0;
    }
    // For a shape drawn steadily at scale 2, the first two draws return 1 and the third returns 2.
    // A scale of zero on either axis also falls back to 1.
    if (m_steady < kSteadyDraws || scale.x <= 0 || scale.y <= 0) return {1, 1};
    return scale;
}

}  // namespace engine
