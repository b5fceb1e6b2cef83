#include "engine/ui/Panel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

int Px(float units, float scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

}  // namespace

Panel::Panel(std::string name, Vec2 size, Color color, float radius)
    : Node(std::move(name)), m_top(color), m_bottom(color), m_radius(radius) {
    SetSize(size);
}

void Panel::Draw(DrawContext& ctx, const DrawState& state) const {
    const Vec2 size = Size();
    if (size.x <= 0 || size.y <= 0) return;
    const float ps = ctx.canvas.PixelScale();
    const float radius = std::min(m_radius, std::min(size.x, size.y) * 0.5f);
    if (m_shadow && m_shadow->color.a > 0 && m_fill.mode == FillMode::Full) {
        const float blur = m_shadow->blur;
        const Vec2 shadowSize{size.x + blur * 2, size.y + blur * 2};
        SDL_Texture* shadow = ctx.textures.SoftShadow(Px(shadowSize.x, ps), Px(shadowSize.y, ps), Px(radius, ps),
                                                      Px(blur, ps));
        DrawBox(ctx, state, shadow, shadowSize, m_shadow->offset, m_shadow->color, m_shadow->color);
    }
    if (m_top != m_bottom && m_fill.mode != FillMode::Radial) {
        // Baked, so the quad carries one colour and the software renderer can copy it.
        SDL_Texture* body = ctx.textures.GradientRect(Px(size.x, ps), Px(size.y, ps), radius > 0.5f ? Px(radius, ps) : 0,
                                                      m_top, m_bottom);
        DrawBox(ctx, state, body, size, {0, 0}, Color::White(), Color::White(), m_fill);
    } else {
        SDL_Texture* body =
            radius > 0.5f ? ctx.textures.RoundedRect(Px(size.x, ps), Px(size.y, ps), Px(radius, ps)) : nullptr;
        DrawBox(ctx, state, body, size, {0, 0}, m_top, m_bottom, m_fill);
    }
    if (m_borderWidth > 0 && m_borderColor.a > 0) {
        SDL_Texture* frame =
            ctx.textures.RoundedFrame(Px(size.x, ps), Px(size.y, ps), Px(radius, ps), Px(m_borderWidth, ps));
        DrawBox(ctx, state, frame, size, {0, 0}, m_borderColor, m_borderColor, m_fill);
    }
}

Ring::Ring(std::string name, float diameter, float thickness, Color color)
    : Node(std::move(name)), m_top(color), m_bottom(color), m_thickness(thickness) {
    SetSize({diameter, diameter});
}

void Ring::Draw(DrawContext& ctx, const DrawState& state) const {
    const float diameter = std::min(Size().x, Size().y);
    if (diameter <= 0) return;
    const float ps = ctx.canvas.PixelScale();
    const float thickness = m_thickness > 0 ? m_thickness : diameter;
    if (m_top != m_bottom) {
        SDL_Texture* ring = ctx.textures.GradientRing(Px(diameter, ps), Px(thickness, ps), m_top, m_bottom);
        DrawBox(ctx, state, ring, {diameter, diameter}, {0, 0}, Color::White(), Color::White(), m_fill);
        return;
    }
    SDL_Texture* ring = ctx.textures.Ring(Px(diameter, ps), Px(thickness, ps));
    DrawBox(ctx, state, ring, {diameter, diameter}, {0, 0}, m_top, m_bottom, m_fill);
}

}  // namespace engine
