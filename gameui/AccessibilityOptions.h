#pragma once

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace reel {

// The player's comfort settings, kept in the store like the other settings and put in
// force for every screen at once.
struct AccessibilityOptions {
    int textSize = 0;  // 0 normal, 1 large, 2 largest
    bool highContrast = false;
    bool reducedMotion = false;

    friend bool operator==(const AccessibilityOptions&, const AccessibilityOptions&) = default;
};

inline constexpr const char* kTextSizeKey = "TextSize";
inline constexpr const char* kHighContrastKey = "HighContrast";
inline constexpr const char* kReducedMotionKey = "ReducedMotion";
inline constexpr int kTextSizeCount = 3;

// 1, 1.25 or 1.5 for the three text sizes.
float TextScaleFor(int textSize);

// Reads the options; a stored size out of range reads as normal (with a log line).
AccessibilityOptions LoadAccessibility(const engine::KeyValueStore& store);
// Writes the three keys and commits them together.
void SaveAccessibility(engine::KeyValueStore& store, const AccessibilityOptions& options);
// Puts the options in force: the text look of every label and the tweens' motion.
void ApplyAccessibility(engine::Engine& engine, const AccessibilityOptions& options);
// At start-up: the stored options, in force.
AccessibilityOptions ApplyStoredAccessibility(engine::Engine& engine);

}  // namespace reel
