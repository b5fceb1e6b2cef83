/*
 * Turns one press, its moves and its release into calls on a single node at a time. Down picks the
 * topmost node and stores it as the pressed node or, if that node can't take the press, stores a
 * scrolling ancestor as the drag node. Move may later pass the gesture from the first to the
 * second, and Up ends whichever is held. Every stored node is paired with its life token, so a
 * node freed in the middle of a gesture reads as null.
 */
#include "engine/ui/PointerInput.h"

#include <functional>

#include "engine/ui/NodeTree.h"

namespace engine {
namespace {

constexpr float kDragThreshold = 12.0f;  // canvas units before a press becomes a drag

// Asks the children first, topmost before lower ones, so a node's own OnKey runs only when nothing
// inside it took the key. A hidden node drops out with its whole subtree.
bool KeyToTree(Node& node, SDL_Keycode key) {
    if (!node.EffectivelyVisible()) return false;
    const std::vector<Node*> children = node.SortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (KeyToTree(**it, key)) return true;
    return node.OnKey(key);
}

}  // namespace

Node* PointerInput::Focused() const { return Alive(m_focus, m_focusNode); }

void PointerInput::SetFocus(Node* node) {
    Node* old = Focused();
    if (old == node) return;
    // The new focus is stored before either callback runs, so a handler that asks Focused()
    // already sees the new node.
    m_focusNode = node;
    m_focus = node ? node->LifeToken() : std::weak_ptr<const void>{};
    if (old) old->OnFocusChanged(false);
    if (node) node->OnFocusChanged(true);
}

void PointerInput::Down(Vec2 p) {
    const std::vector<Node*> roots = m_roots();
    Node* hit = HitTest(roots, p);
    m_start = m_last = p;
    m_dragNode = nullptr;
    m_drag.reset();
    if (!hit || !hit->Interactable()) {
        // A press on nothing or on a blocker: it may still start a scroll beneath.
        m_pressedNode = nullptr;
        m_pressed.reset();
        for (Node* n = hit; n; n = n->Parent())
            if (n->HandlesDrag() && n->Interactable()) {
                m_dragNode = n;
                m_drag = n->LifeToken();
                n->OnPointerDown({p, {}});
                break;
            }
        // Pressing a text field that can't be interacted with leaves the focus where it was; any
        // other press that lands here clears it.
        if (!hit || !hit->WantsTextInput()) SetFocus(nullptr);
        return;
    }
    m_pressedNode = hit;
    m_pressed = hit->LifeToken();
    SetFocus(hit->WantsTextInput() ? hit : nullptr);
    hit->OnPointerDown({p, {}});
}

void PointerInput::Move(Vec2 p) {
    const Vec2 delta = p - m_last;
    m_last = p;
    if (Node* drag = Alive(m_drag, m_dragNode)) {
        drag->OnPointerDrag({p, delta});
        return;
    }
    Node* pressed = Alive(m_pressed, m_pressedNode);
    if (!pressed) return;
    if (pressed->HandlesDrag()) {
        pressed->OnPointerDrag({p, delta});
        return;
    }
    if ((p - m_start).Length() < kDragThreshold) return;
    for (Node* n = pressed->Parent(); n; n = n->Parent()) {
        if (n->HandlesDrag() && n->EffectivelyVisible()) {
            // Ending the press with false keeps it from counting as a click. The ancestor then
            // gets a press at the original point and the whole distance so far, so nothing is lost
            // to the threshold: after moves to 5, 10 and 15 its first drag is 15.
            pressed->OnPointerUp({p, delta}, false);
            m_pressed.reset();
            m_pressedNode = nullptr;
            m_dragNode = n;
            m_drag = n->LifeToken();
            n->OnPointerDown({m_start, {}});
            n->OnPointerDrag({p, p - m_start});
            return;
        }
    }
    pressed->OnPointerDrag({p, delta});
}

void PointerInput::Up(Vec2 p) {
    const Vec2 delta = p - m_last;
    m_last = p;
    if (Node* drag = Alive(m_drag, m_dragNode)) {
        m_drag.reset();
        m_dragNode = nullptr;
        drag->OnPointerUp({p, delta}, drag->ContainsWorldPoint(p));
        return;
    }
    Node* pressed = Alive(m_pressed, m_pressedNode);
    // Forgotten before the callback, so a click handler sees Pressing() as false.
    m_pressed.reset();
    m_pressedNode = nullptr;
    if (!pressed) return;
    const bool inside = pressed->EffectivelyVisible() && pressed->ContainsWorldPoint(p);
    pressed->OnPointerUp({p, delta}, inside);
}

bool PointerInput::Key(SDL_Keycode key, bool shift) {
    m_shift = shift;
    // Clears the flag on every way out of Key, including the early returns.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_shift};
    if (Node* focused = Focused(); focused && focused->EffectivelyVisible() && focused->OnKey(key)) return true;
    const std::vector<Node*> roots = m_roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (KeyToTree(**it, key)) return true;
    return false;
}

void PointerInput::Text(std::string_view text) {
    if (Node* focused = Focused(); focused && focused->EffectivelyVisible()) focused->OnTextInput(text);
}

}  // namespace engine
