#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/render/Markup.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Fill.h"

namespace engine {

Label::Label(std::string name, std::string text, TextStyle style)
    : Node(std::move(name)), m_text(std::move(text)), m_style(style) {}

void Label::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    Invalidate();
}

TextStyle& Label::EditStyle() {
    Invalidate();
    return m_style;
}

void Label::SetColor(Color c) {
    m_style.color = c;
    Invalidate();
}

void Label::SetFontSize(float size) {
    m_style.size = size;
    Invalidate();
}

std::string Label::PlainText() const { return StripMarkup(m_text); }

namespace {
// Room around a text on its high-contrast plate, canvas units (a line's height already
// holds some room above and below its letters).
constexpr Vec2 kPlatePad{6, 2};
// How far a text may shrink below its size to make room for its plate in a fixed box.
constexpr float kPlateFit = 0.85f;

int Px(float units, float scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }
}  // namespace

void Label::Draw(DrawContext& ctx, const DrawState& state) const {
    const float ps = ctx.canvas.PixelScale();
    const Vec2 box = Size();
    const TextLook& look = ctx.text.Look();
    if (m_dirty || ps != m_renderedScale || !(box == m_renderedBox) || look.scale != m_renderedLook.scale ||
        look.highContrast != m_renderedLook.highContrast) {
        m_dirty = false;
        m_renderedScale = ps;
        m_renderedBox = box;
        m_renderedLook = look;
        TextStyle style = m_style;
        style.maxWidth = (m_wrap && box.x > 0) ? box.x : 0;
        m_picture = IsPictureText(PlainText());
        const float scale = m_picture ? 1.0f : look.scale;
        style.scale = scale;
        if (look.highContrast && !m_picture) {
            style.color = HighContrastPair(m_style.color).ink;
            style.forceColor = true;
            style.outline.reset();
            style.shadow.reset();
        }
        // The smallest factor the fit may reach: the best-fit floor, and under a larger
        // text size the normal size, so a grown text that no longer fits its box steps back.
        const bool plate = look.highContrast && !m_picture;
        float minScale = plate ? kPlateFit : 1.0f;
        if (m_bestFitMin > 0 && m_style.size > 0) minScale = std::min(minScale, m_bestFitMin / m_style.size);
        if ((m_bestFitMin > 0 || scale > 1.0f || plate) && box.x > 0 && box.y > 0) {
            const Vec2 pad = plate ? kPlatePad * 2.0f : Vec2{};
            while (style.scale > minScale) {
                const Vec2 m = ctx.text.Measure(m_text, style, ps);
                if (m.y + pad.y <= box.y + 0.5f && m.x + pad.x <= box.x + 0.5f) break;
                style.scale = std::max(minScale, style.scale * 0.92f);
            }
        }
        SurfacePtr surface = m_text.empty() ? nullptr : ctx.text.Render(m_text, style, ps);
        m_texture = surface ? ctx.canvas.CreateTexture(surface.get()) : nullptr;
        m_textureSize = surface ? Vec2{surface->w / ps, surface->h / ps} : Vec2{};
    }
    m_drawnBounds = {};
    if (!m_texture) return;
    Vec2 offset{0, 0};
    if (box.x > 0) {
        if (m_style.align == TextAlign::Left) offset.x = (m_textureSize.x - box.x) * 0.5f;
        else if (m_style.align == TextAlign::Right) offset.x = (box.x - m_textureSize.x) * 0.5f;
    }
    if (box.y > 0) {
        if (m_valign == VerticalAlign::Top) offset.y = (box.y - m_textureSize.y) * 0.5f;
        else if (m_valign == VerticalAlign::Bottom) offset.y = (m_textureSize.y - box.y) * 0.5f;
    }
    Vec2 extent = m_textureSize;
    // A text on its plate keeps its full contrast under a shaded parent (a disabled
    // button dims its face, not its words); only opacity carries through.
    const bool plated = m_renderedLook.highContrast && !m_picture;
    const DrawState drawn = plated ? DrawState{state.world, Color{1.0f, 1.0f, 1.0f, state.tint.a}} : state;
    if (plated) {
        // An opaque plate under the text, so what lies beneath cannot weaken it.
        extent = m_textureSize + kPlatePad * 2.0f;
        // The plate keeps to the label's box where the text itself does (digits side by side).
        if (box.x > 0) extent.x = std::max(m_textureSize.x, std::min(extent.x, box.x));
        if (box.y > 0) extent.y = std::max(m_textureSize.y, std::min(extent.y, box.y));
        const Color plate = HighContrastPair(m_style.color).plate;
        const float radius = std::min(12.0f, std::min(extent.x, extent.y) * 0.5f);
        SDL_Texture* body = ctx.textures.Painted(
            {TextureCache::Shape::RoundedRect, Px(extent.x, ps), Px(extent.y, ps), Px(radius, ps)}, plate, plate);
        DrawBox(ctx, drawn, body, extent, offset, Color::White(), Color::White());
    }
    DrawBox(ctx, drawn, m_texture.get(), m_textureSize, offset, Color::White(), Color::White());
    // Bounds on the canvas, from the transformed corners of the drawn box.
    const Vec2 corners[4] = {offset + Vec2{-extent.x * 0.5f, -extent.y * 0.5f}, offset + Vec2{extent.x * 0.5f, -extent.y * 0.5f},
                             offset + Vec2{-extent.x * 0.5f, extent.y * 0.5f}, offset + Vec2{extent.x * 0.5f, extent.y * 0.5f}};
    Vec2 lo = state.world.Apply(corners[0]), hi = lo;
    for (const Vec2& c : corners) {
        const Vec2 p = state.world.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    m_drawnBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
