/*
 * Moves the comfort options between the key-value store and the running engine. Loading checks the
 * stored values, saving writes them back, and applying hands them to the text renderer and the
 * tween manager. At start-up ApplyStoredAccessibility joins loading and applying in one call.
 */
#include "gameui/AccessibilityOptions.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenManager.h"

namespace reel {

// Any value other than 1 or 2 gives the normal scale.
float TextScaleFor(int textSize) {
    switch (textSize) {
        case 1: return 1.25f;
        case 2: return 1.5f;
        default: return 1.0f;
    }
}

AccessibilityOptions LoadAccessibility(const engine::KeyValueStore& store) {
    AccessibilityOptions options;
    options.textSize = store.GetInt(kTextSizeKey, 0);
    // A stored 3 or -1, for instance, becomes 0, so callers may use the size as an index.
    if (options.textSize < 0 || options.textSize >= kTextSizeCount) {
        engine::LogWarning("Accessibility", "stored text size " + std::to_string(options.textSize) +
                                                " is not one of 0 to 2; using the normal size");
        options.textSize = 0;
    }
    options.highContrast = store.GetInt(kHighContrastKey, 0) != 0;
    options.reducedMotion = store.GetInt(kReducedMotionKey, 0) != 0;
    return options;
}

void SaveAccessibility(engine::KeyValueStore& store, const AccessibilityOptions& options) {
    store.SetInt(kTextSizeKey, options.textSize);
    store.SetInt(kHighContrastKey, options.highContrast ? 1 : 0);
    store.SetInt(kReducedMotionKey, options.reducedMotion ? 1 : 0);
    // A failed commit is only logged; the caller can still apply the options for this session.
    if (!store.Commit()) engine::LogWarning("Accessibility", "the options could not be saved");
}

void ApplyAccessibility(engine::Engine& engine, const AccessibilityOptions& options) {
    // Starts from a default look, so fields not set here go back to their defaults.
    engine::TextLook look;
    look.scale = TextScaleFor(options.textSize);
    look.highContrast = options.highContrast;
    engine.Text().SetLook(look);
    engine.Tweens().SetReducedMotion(options.reducedMotion);
}

AccessibilityOptions ApplyStoredAccessibility(engine::Engine& engine) {
    // SDL 2 tells nothing of the desktop's motion or contrast preference, so the stored
    // choice is the only source.
    const AccessibilityOptions options = LoadAccessibility(engine.Store());
    ApplyAccessibility(engine, options);
    return options;
}

}  // namespace reel
