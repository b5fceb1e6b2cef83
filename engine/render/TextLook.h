#pragma once

#include <string_view>

#include "engine/base/Math.h"

namespace engine {

// How every text of the game is drawn, chosen by the player: one size factor for all
// text and the high-contrast look (each text on a plate of its own, 21:1 either way).
struct TextLook {
    float scale = 1.0f;
    bool highContrast = false;
};

// True for a text of emoji and symbols only (a picture drawn with the font, like "💎"
// or "❤️"): the text size is for reading, so pictures keep their size.
bool IsPictureText(std::string_view text);

// Relative luminance of a colour (sRGB, alpha ignored), 0 for black to 1 for white.
float RelativeLuminance(const Color& c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float ContrastRatio(const Color& a, const Color& b);

// What a text becomes in the high-contrast look: light text turns white on a black
// plate, dark text black on a white one, so the designer's light/dark choice stays.
inline constexpr float kHighContrastMinAlpha = 0.75f;
struct ContrastPair {
    Color ink;
    Color plate;
};
ContrastPair HighContrastPair(const Color& requested);

}  // namespace engine
