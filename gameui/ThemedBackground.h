#pragma once

namespace engine {
class Node;
class Panel;
}  // namespace engine

namespace reel {

// The play screens' full-canvas background ("Background", drawn first) in the
// background look the player chose.
engine::Panel* AddThemedBackground(engine::Node& screen);
// Repaints it with the current choice (after the theme picker).
void PaintThemedBackground(engine::Panel& background);

}  // namespace reel
