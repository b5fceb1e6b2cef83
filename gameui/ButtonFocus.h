#pragma once

#include <memory>

#include <SDL_keycode.h>

namespace engine {
class Button;
class Node;
class Panel;
}  // namespace engine

namespace reel {

// Keyboard focus over the buttons of one screen part (a dialog's card, a play screen):
// Tab moves to the next shown, pressable button in reading order (top to bottom, then
// left to right), Return presses the focused one. A ring drawn around the focused
// button shows where the focus is; it follows the button and goes when the button
// does. The ring is a child of `root`; `root` outlives this object.
class ButtonFocus {
public:
    explicit ButtonFocus(engine::Node& root);

    // Handles Tab and Return (keypad Enter too); false for any other key.
    bool OnKey(SDL_Keycode key);
    // Drops the focus (a dialog that closes).
    void Clear();
    // Keeps the ring on its button; call every frame.
    void Update();
    engine::Button* Focused() const;

private:
    engine::Node& m_root;
    engine::Panel* m_ring;
    std::weak_ptr<const void> m_alive;
    engine::Button* m_focused = nullptr;
};

}  // namespace reel
