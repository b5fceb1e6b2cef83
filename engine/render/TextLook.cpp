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

float RelativeLuminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

ContrastPair HighContrastPair(const Color& requested) {
    // Mid-grey splits light from dark: above it a text reads as light on its design.
    if (RelativeLuminance(requested) >= 0.18f) return {Color::White().WithAlpha(requested.a), Color::Black()};
    return {Color::Black().WithAlpha(requested.a), Color::White()};
}

}  // namespace engine
