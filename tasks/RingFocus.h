#pragma once

#include <SDL_keycode.h>

#include <vector>

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace reel {

// Keyboard use of a screen's buttons: Tab moves a gold ring to the next button that
// is shown and enabled (Shift is not needed on a phone canvas), Return or Space presses
// the ringed one. The ring starts on the first usable button, the screen's main one.
class RingFocus {
public:
    // Rings each button (a child named "Focus"). A button counts as shown when it and
    // its parents up to `root` are visible (so the ring can be placed while `root`
    // itself is still hidden by an opening animation).
    void SetButtons(std::vector<engine::Button*> buttons, const engine::Node* root = nullptr);
    // Moves the ring to the first usable button.
    void Reset();
    // True when the key was Tab, Return or Space.
    bool OnKey(SDL_Keycode key);
    engine::Button* Current() const;

private:
    bool Usable(std::size_t i) const;
    void Step();
    void Show();

    const engine::Node* m_root = nullptr;
    std::vector<engine::Button*> m_buttons;
    std::vector<engine::Node*> m_rings;
    std::size_t m_index = 0;
};

}  // namespace reel
