#include "gameui/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerInput.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

void CollectButtons(Node& node, std::vector<Button*>& out) {
    if (!node.Visible()) return;
    if (auto* button = dynamic_cast<Button*>(&node)) {
        out.push_back(button);
        return;
    }
    for (const auto& child : node.Children()) CollectButtons(*child, out);
}

}  // namespace

ButtonFocus::ButtonFocus(Node& root) : m_root(root) {}

// The ring belongs to the tree: it goes with its button.
ButtonFocus::~ButtonFocus() = default;

void ButtonFocus::SetButtons(std::vector<Button*> buttons) {
    Clear();
    m_list = std::move(buttons);
    m_fixed = true;
}

bool ButtonFocus::Usable(const Button& button) const {
    if (!button.Enabled() || !button.Interactable()) return false;
    // Shown up to the root: the ring can be placed while the root itself still waits
    // hidden in an opening animation.
    for (const Node* n = &button; n && n != &m_root; n = n->Parent())
        if (!n->Visible()) return false;
    return true;
}

std::vector<Button*> ButtonFocus::Order() const {
    std::vector<Button*> buttons;
    if (m_fixed) {
        for (Button* b : m_list)
            if (b && Usable(*b)) buttons.push_back(b);
        return buttons;
    }
    for (const auto& child : m_root.Children()) CollectButtons(*child, buttons);
    std::erase_if(buttons, [this](const Button* b) { return !Usable(*b); });
    // Reading order on screen: rows from the top, then left to right.
    std::stable_sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
        const Vec2 pa = a->WorldCenter(), pb = b->WorldCenter();
        if (std::abs(pa.y - pb.y) > 20) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return buttons;
}

Button* ButtonFocus::Focused() const {
    if (!m_focused || m_alive.expired() || !Usable(*m_focused)) return nullptr;
    return m_focused;
}

void ButtonFocus::Clear() {
    if (m_ring && !m_alive.expired()) m_ring->Destroy();
    m_ring = nullptr;
    m_focused = nullptr;
    m_alive.reset();
}

void ButtonFocus::Ring(Button* button) {
    if (button == m_focused && !m_alive.expired()) return;
    Clear();
    if (!button) return;
    m_focused = button;
    m_alive = button->LifeToken();
    const Vec2 size = button->Size() + Vec2{16, 16};
    m_ring = button->Add<Panel>("FocusRing", size, Color::Clear(), std::min(size.x, size.y) * 0.5f);
    m_ring->SetBorder(look::kGold, 6);
    m_ring->SetOrder(90);
    m_ring->SetInteractable(false);
}

void ButtonFocus::Reset() {
    const std::vector<Button*> buttons = Order();
    Ring(buttons.empty() ? nullptr : buttons.front());
}

void ButtonFocus::Move(int step) {
    const std::vector<Button*> buttons = Order();
    if (buttons.empty()) {
        Clear();
        return;
    }
    const auto n = static_cast<long>(buttons.size());
    const auto at = std::find(buttons.begin(), buttons.end(), Focused());
    long next = step > 0 ? 0 : n - 1;
    if (at != buttons.end()) next = ((at - buttons.begin()) + step + n) % n;
    Ring(buttons[static_cast<std::size_t>(next)]);
}

bool ButtonFocus::OnKey(SDL_Keycode key) {
    const bool shift = Engine::HasInstance() && Engine::Instance().Input().ShiftHeld();
    return OnKey(key, shift);
}

bool ButtonFocus::OnKey(SDL_Keycode key, bool shift) {
    switch (key) {
        case SDLK_TAB:
            Move(shift ? -1 : 1);
            return true;
        case SDLK_RIGHT:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_UP:
            if (!m_arrows) return false;
            Move(key == SDLK_RIGHT || key == SDLK_DOWN ? 1 : -1);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: {
            // Buttons come and go as a screen animates: the ring moves on to one in use.
            if (!Focused() && m_fixed) Reset();
            Button* focused = Focused();
            if (!focused) return false;
            focused->Click();
            return true;
        }
        default:
            return false;
    }
}

void ButtonFocus::Update() {
    if (m_focused && !Focused()) Clear();
}

}  // namespace reel
