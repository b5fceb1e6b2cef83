#include "engine/ui/Label.h"

#include "engine/render/Canvas.h"
#include "engine/render/Markup.h"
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

void Label::Draw(DrawContext& ctx, const DrawState& state) const {
    const float ps = ctx.canvas.PixelScale();
    const Vec2 box = Size();
    if (m_dirty || ps != m_renderedScale || !(box == m_renderedBox)) {
        m_dirty = false;
        m_renderedScale = ps;
        m_renderedBox = box;
        TextStyle style = m_style;
        style.maxWidth = (m_wrap && box.x > 0) ? box.x : 0;
        if (m_bestFitMin > 0 && box.x > 0 && box.y > 0) {
            // Step the size down until the laid-out text fits the box.
            while (style.size > m_bestFitMin) {
                const Vec2 m = ctx.text.Measure(m_text, style, ps);
                if (m.y <= box.y + 0.5f && m.x <= box.x + 0.5f) break;
                style.size = std::max(m_bestFitMin, style.size * 0.92f);
            }
        }
        SurfacePtr surface = m_text.empty() ? nullptr : ctx.text.Render(m_text, style, ps);
        m_texture = surface ? ctx.canvas.CreateTexture(surface.get()) : nullptr;
        m_textureSize = surface ? Vec2{surface->w / ps, surface->h / ps} : Vec2{};
    }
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
    DrawBox(ctx, state, m_texture.get(), m_textureSize, offset, Color::White(), Color::White());
}

}  // namespace engine
