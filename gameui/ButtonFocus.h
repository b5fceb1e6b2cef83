#pragma once

#include <memory>
#include <vector>

#include <SDL_keycode.h>

namespace engine {
class Button;
class InputField;
class Node;
class Panel;
}  // namespace engine

namespace reel {

// The one keyboard focus of the game's screens and dialogs: Tab moves a gold ring to
// the next shown, pressable button, Shift+Tab to the one before, Return (keypad Enter
// too) presses the ringed one. By default the stops are every button and text field
// under `root` in reading order (rows from the top, each row left to right); a ringed
// field takes the typing, so a form can be filled without a mouse. A screen can give
// its own list of buttons instead, its main button first, or its groups (each group's
// stops together, groups in the given order). The ring sits on the focused stop, so it
// follows it and goes when the stop does. `root` outlives this object.
class ButtonFocus {
public:
    explicit ButtonFocus(engine::Node& root);
    ~ButtonFocus();

    // A fixed list in focus order instead of the buttons found under root.
    void SetButtons(std::vector<engine::Button*> buttons);
    // Stops go group by group (a screen with columns: its answers, then its props);
    // stops outside every group come last.
    void SetGroups(std::vector<engine::Node*> groups);
    // The button Return takes when nothing is ringed (Collect, Next, OK ...); null for none.
    // Without one, Return with no ring does nothing on a screen that finds its own stops.
    void SetMainButton(engine::Button* button);
    // The arrow keys move the focus too (screens whose arrows mean nothing else).
    void SetArrowKeys(bool on) { m_arrows = on; }
    // Rings the first usable button (the main one of a fixed list).
    void Reset();
    // Handles the focus keys; false for any other key. Shift comes from the input.
    bool OnKey(SDL_Keycode key);
    bool OnKey(SDL_Keycode key, bool shift);
    // Drops the focus (a dialog that closes), and the typing of a field under root.
    void Clear();
    // Drops the ring when its button can no longer be used; call when the screen changes.
    void Update();
    // The ringed button; null when none is, or when the ring is on a text field.
    engine::Button* Focused() const;
    // The usable stops (buttons and text fields) in focus order.
    std::vector<engine::Node*> Order() const;

private:
    bool Usable(const engine::Node& stop) const;
    // Where the focus is: the ringed stop, or the field under root that has the typing.
    engine::Node* Current() const;
    void Ring(engine::Node* stop);
    void DropRing();
    void Move(int step);

    engine::Node& m_root;
    std::vector<engine::Button*> m_list;
    std::vector<engine::Node*> m_groups;
    bool m_fixed = false;
    bool m_arrows = false;
    engine::Button* m_main = nullptr;
    std::weak_ptr<const void> m_mainAlive;
    engine::Node* m_focused = nullptr;
    std::weak_ptr<const void> m_alive;
    engine::Panel* m_ring = nullptr;  // a child of m_focused while m_alive holds
};

}  // namespace reel
