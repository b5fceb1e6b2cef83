#pragma once

namespace engine {
class Engine;
}

namespace reel {

// A small scene that shows the platform layer at work (buttons, markup text with
// emoji, tweens, a countdown ring, particles and the store) until the home screen
// takes its place.
void RegisterDemoScene(engine::Engine& engine);

}  // namespace reel
