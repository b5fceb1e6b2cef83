#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/render/TextRenderer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace reel {

// How a fitted label's text looks; `wrap` breaks lines at the box's width before shrinking.
struct FitText {
    float size = 28;
    engine::Color color = engine::Color::White();
    engine::TextAlign align = engine::TextAlign::Left;
    engine::FontWeight weight = engine::FontWeight::Bold;
    bool wrap = false;
};

// A label of a list row or card, in a box of `size` centred at `at`, whose text shrinks to
// fit the box (down to 60 % of its size) so longer names and translations still fit.
engine::Label* AddFitLabel(engine::Node& parent, std::string name, engine::Vec2 size, engine::Vec2 at,
                           const FitText& text);

}  // namespace reel
