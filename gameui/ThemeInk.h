#pragma once

#include "engine/base/Math.h"
#include "gameui/LevelLook.h"

namespace reel {

// Every text keeps at least this contrast against what it is drawn on; 7:1 under high
// contrast.
inline constexpr float kTextContrast = 4.5f;
inline constexpr float kHighTextContrast = 7.0f;

// The lowest contrast of `ink` anywhere on a top-to-bottom gradient.
float ContrastOver(engine::Color ink, const Gradient& surface);

// The ink a themed text is drawn in on `surface`: the chosen colour where it keeps the
// contrast, otherwise the more readable of the look's dark and light ink. The player's
// choice stays stored as it is; it shows wherever it can be read.
engine::Color ReadableInk(engine::Color chosen, const Gradient& surface, bool highContrast);

// ReadableInk under the comfort settings in force (high contrast or not), for a screen's
// own ink on a themed face.
engine::Color ReadableInkInForce(engine::Color wanted, const Gradient& surface);

// The same for the stored font look.
engine::Color ThemedInk(const Gradient& surface);

}  // namespace reel
