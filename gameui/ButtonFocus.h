#pragma once

#include <memory>
#include <vector>

#include <SDL_keycode.h>

namespace engine {
class Button;
class Node;
class Panel;
}  // namespace engine

namespace reel {

// The one keyboard focus of the game's screens and dialogs: Tab moves a gold ring to
// the next shown, pressable button, Shift+Tab to the one before, Return (keypad Enter
// too) presses the ringed one. By default the buttons are every one under `root` in
// reading order (top to bottom, then left to right); a screen can give its own list
// instead, its main button first. The ring sits on the focused button, so it follows
// it and goes when the button does. `root` outlives this object.
class ButtonFocus {
public:
    explicit ButtonFocus(engine::Node& root);
    ~ButtonFocus();

    // A fixed list in focus order instead of the buttons found under root.
    void SetButtons(std::vector<engine::Button*> buttons);
    // The arrow keys move the focus too (screens whose arrows mean nothing else).
    void SetArrowKeys(bool on) { m_arrows = on; }
    // Rings the first usable button (the main one of a fixed list).
    void Reset();
    // Handles the focus keys; false for any other key. Shift comes from the input.
    bool OnKey(SDL_Keycode key);
    bool OnKey(SDL_Keycode key, bool shift);
    // Drops the focus (a dialog that closes).
    void Clear();
    // Drops the ring when its button can no longer be used; call when the screen changes.
    void Update();
    engine::Button* Focused() const;
    // The usable buttons in focus order.
    std::vector<engine::Button*> Order() const;

private:
    bool Usable(const engine::Button& button) const;
    void Ring(engine::Button* button);
    void Move(int step);

    engine::Node& m_root;
    std::vector<engine::Button*> m_list;
    bool m_fixed = false;
    bool m_arrows = false;
    engine::Button* m_focused = nullptr;
    std::weak_ptr<const void> m_alive;
    engine::Panel* m_ring = nullptr;  // a child of m_focused while m_alive holds
};

}  // namespace reel
