#pragma once

#include <SDL.h>

#include "engine/base/Math.h"
#include "engine/ui/Node.h"

namespace engine {

// How much of a picture or shape is drawn, for timers and progress bars.
enum class FillMode { Full, Horizontal, Vertical, Radial };

struct FillSpec {
    FillMode mode = FillMode::Full;
    float amount = 1.0f;    // 0..1
    bool clockwise = true;  // radial: from the top, clockwise; horizontal: from the left
};

// Draws `texture` (or plain colour when null) stretched over a box of `size` centred on
// the node's origin, with the top and bottom colours graded vertically and cut by `fill`.
void DrawBox(DrawContext& ctx, const DrawState& state, SDL_Texture* texture, Vec2 size, Vec2 offset,
             const Color& top, const Color& bottom, const FillSpec& fill = {});

// Multiplies two colours channel by channel.
inline Color Modulate(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
