#include "gameui/ThemeInk.h"

#include <algorithm>

#include "core/DataManager.h"
#include "engine/render/TextLook.h"
#include "engine/scene/Engine.h"
#include "gameui/UiLook.h"

namespace reel {

using engine::Color;

namespace {

// A gradient's luminance need not move in one direction from end to end (its channels
// may cross), so it is looked at in steps rather than at its ends alone.
constexpr int kSteps = 8;

bool HighContrastInForce() {
    return engine::Engine::HasInstance() && engine::Engine::Instance().Text().Look().highContrast;
}

}  // namespace

float ContrastOver(Color ink, const Gradient& surface) {
    float lowest = engine::ContrastRatio(ink, surface.top);
    for (int i = 1; i <= kSteps; ++i) {
        const Color at = engine::Lerp(surface.top, surface.bottom, static_cast<float>(i) / kSteps);
        lowest = std::min(lowest, engine::ContrastRatio(ink, at));
    }
    return lowest;
}

Color ReadableInk(Color chosen, const Gradient& surface, bool highContrast) {
    const float needed = highContrast ? kHighTextContrast : kTextContrast;
    if (ContrastOver(chosen, surface) >= needed) return chosen;
    const Color dark = look::kInk, light = Color::White();
    return ContrastOver(dark, surface) >= ContrastOver(light, surface) ? dark : light;
}

Color ReadableInkInForce(Color wanted, const Gradient& surface) {
    return ReadableInk(wanted, surface, HighContrastInForce());
}

Color ThemedInk(const Gradient& surface) {
    Color chosen = look::kInk, outline = Color::Clear();
    if (DataManager::instance) DataManager::instance->GetGamrThemeFontColor(chosen, outline);
    return ReadableInkInForce(chosen, surface);
}

}  // namespace reel
