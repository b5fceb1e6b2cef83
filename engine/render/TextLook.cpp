#include "engine/render/TextLook.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

bool IsPictureText(std::string_view text) {
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (cp == ' ' || cp == '\n' || cp == '\t') continue;
        const bool symbol = (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
                            (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0xE0020 && cp <= 0xE007F);
        if (!symbol) return false;
        any = true;
    }
    return any;
}

float RelativeLuminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

ContrastPair HighContrastPair(const Color& requested) {
    // A faded text (a placeholder, a used choice) stays a little faded but never below
    // 7:1 once blended on its plate; a text hidden by a clear colour stays hidden.
    const float alpha = requested.a <= 0.05f ? requested.a : std::max(requested.a, kHighContrastMinAlpha);
    // Mid-grey splits light from dark: above it a text reads as light on its design.
    if (RelativeLuminance(requested) >= 0.18f) return {Color::White().WithAlpha(alpha), Color::Black()};
    return {Color::Black().WithAlpha(alpha), Color::White()};
}

}  // namespace engine
