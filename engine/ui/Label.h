#pragma once

#include <string>

#include "engine/render/SdlHandles.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Node.h"

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

// Text with colour and size markup laid out in the node's box: wrapped to the box
// width, aligned, and (with best fit) shrunk until it fits the box. The player's text
// look (TextRenderer::Look) applies to every label: a larger text size grows the text,
// and in a box of fixed width and height it shrinks back (never below the normal size,
// or the best-fit floor) until it fits; high contrast puts the text on its own plate.
class Label : public Node {
public:
    explicit Label(std::string name = "Text", std::string text = {}, TextStyle style = {});
    const char* TypeName() const override { return "Text"; }

    const std::string& Text() const { return m_text; }
    void SetText(std::string text);
    const TextStyle& Style() const { return m_style; }
    TextStyle& EditStyle();  // invalidates the rendered text
    void SetColor(Color c);
    void SetFontSize(float size);
    void SetVerticalAlign(VerticalAlign v) { m_valign = v; }
    // Shrinks the font down to minSize (0 turns it off) so the text fits the box.
    void SetBestFit(float minSize) { m_bestFitMin = minSize; Invalidate(); }
    // Wrap at the box width (on by default when the box has a width).
    void SetWrap(bool on) { m_wrap = on; Invalidate(); }

    void Draw(DrawContext& ctx, const DrawState& state) const override;
    std::string PlainText() const override;
    // Canvas rectangle of the text as last drawn (its plate included); empty before the
    // first draw or when there is nothing to draw.
    Rect DrawnBounds() const { return m_drawnBounds; }

private:
    void Invalidate() { m_dirty = true; }

    std::string m_text;
    TextStyle m_style;
    VerticalAlign m_valign = VerticalAlign::Middle;
    float m_bestFitMin = 0;
    bool m_wrap = true;

    // Render cache: rebuilt when the text, style, box or pixel scale changes.
    mutable bool m_dirty = true;
    mutable TexturePtr m_texture;
    mutable Vec2 m_textureSize;  // canvas units
    mutable float m_renderedScale = 0;
    mutable Vec2 m_renderedBox;
    mutable TextLook m_renderedLook;
    mutable bool m_picture = false;  // emoji and symbols only: keeps its size, no plate
    mutable Rect m_drawnBounds{};
};

}  // namespace engine
