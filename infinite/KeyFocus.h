#pragma once

#include <SDL_keycode.h>

#include <vector>

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace reel {

// Keyboard use of a dialog's buttons: Tab (or an arrow) moves a gold ring from one to
// the next, Return or Space presses the one ringed.
class KeyFocus {
public:
    // Rings each button (a child named "Focus"); the first is ringed at Reset.
    void SetButtons(std::vector<engine::Button*> buttons);
    void Reset(std::size_t index = 0);
    // True when the key was one of Tab, the arrows, Return or Space.
    bool OnKey(SDL_Keycode key);
    engine::Button* Current() const;

private:
    void Show();

    std::vector<engine::Button*> m_buttons;
    std::vector<engine::Node*> m_rings;
    std::size_t m_index = 0;
};

}  // namespace reel
