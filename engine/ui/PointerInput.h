#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "engine/ui/Node.h"

namespace engine {

// Routes presses, drags and releases to nodes, and keys and text to the focused field.
// A press goes to the topmost node under it; a drag that moves further than a few
// units is handed to the nearest ancestor that scrolls, cancelling the press.
class PointerInput {
public:
    using RootsFn = std::function<std::vector<Node*>()>;
    explicit PointerInput(RootsFn roots) : m_roots(std::move(roots)) {}

    void Down(Vec2 p);
    void Move(Vec2 p);
    void Up(Vec2 p);
    // The key goes to the focused node, then to the roots' trees from the top down,
    // until a node handles it. `shift` tells that Shift was held (Shift+Tab goes back).
    bool Key(SDL_Keycode key, bool shift = false);
    // True while a key pressed with Shift is being handled.
    bool ShiftHeld() const { return m_shift; }
    void Text(std::string_view text);

    Node* Focused() const;
    void SetFocus(Node* node);
    bool Pressing() const { return !m_pressed.expired(); }

private:
    Node* Alive(const std::weak_ptr<const void>& token, Node* node) const { return token.expired() ? nullptr : node; }

    RootsFn m_roots;
    Node* m_pressedNode = nullptr;
    std::weak_ptr<const void> m_pressed;
    Node* m_dragNode = nullptr;
    std::weak_ptr<const void> m_drag;
    Node* m_focusNode = nullptr;
    std::weak_ptr<const void> m_focus;
    Vec2 m_start;
    Vec2 m_last;
    bool m_shift = false;
};

}  // namespace engine
