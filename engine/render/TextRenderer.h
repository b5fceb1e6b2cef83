#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextLook.h"

namespace engine {

enum class FontWeight { Regular, Medium, Bold, Black };
enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 32;  // canvas units (line height ~ size)
    FontWeight weight = FontWeight::Bold;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;  // of the lines against each other
    float maxWidth = 0;                   // canvas units; 0 = no wrapping; wraps at spaces, breaks a too-long word
    float lineSpacing = 1.0f;
    std::optional<Color> outline;
    float outlineWidth = 0;  // canvas units
    std::optional<Color> shadow;
    Vec2 shadowOffset{0, -3};  // canvas units, y up
    float scale = 1.0f;        // multiplies every size of the text, markup sizes too
    bool forceColor = false;   // colour markup gives way to `color` (alpha kept)
};

// Lays out and rasterises markup text (see Markup.h) with the Roboto family, falling
// back to the colour emoji font for emoji and for anything the text font lacks.
// The returned surface holds the whole block, outline and shadow included, with the
// text block centred in it: (surface size / pixelScale) is what Measure returns.
class TextRenderer {
public:
    // Measure without a pixel scale lays out at this one.
    static constexpr float kMeasureScale = 2.0f;

    // fontDir holds Roboto-Regular/Medium/Bold/Black.ttf, emojiFont is NotoColorEmoji.ttf.
    // Missing fonts are logged and looked up in the system font folders; with no font
    // at all the renderer draws nothing instead of failing.
    TextRenderer(std::filesystem::path fontDir, std::filesystem::path emojiFont);
    ~TextRenderer();
    TextRenderer(TextRenderer&&) noexcept;
    TextRenderer& operator=(TextRenderer&&) noexcept;

    // A new RGBA32 surface (straight alpha, transparent background) at pixelScale pixels
    // per canvas unit. Nullptr for empty text; a transparent 1x1 surface when no font
    // can draw it.
    SurfacePtr Render(std::string_view markup, const TextStyle& style, float pixelScale);
    // The size of what Render draws, in canvas units.
    Vec2 Measure(std::string_view markup, const TextStyle& style, float pixelScale = kMeasureScale);

    // The player's text size and contrast; labels read it when they lay out their text.
    const TextLook& Look() const { return m_look; }
    void SetLook(const TextLook& look);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    TextLook m_look;
};

}  // namespace engine
