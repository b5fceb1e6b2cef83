#include "gameui/ButtonFocus.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {

void CollectButtons(Node& node, std::vector<Button*>& out) {
    if (!node.Visible()) return;
    if (auto* button = dynamic_cast<Button*>(&node); button && button->Interactable() && button->Enabled()) {
        out.push_back(button);
        return;
    }
    for (const auto& child : node.Children()) CollectButtons(*child, out);
}

}  // namespace

ButtonFocus::ButtonFocus(Node& root) : m_root(root) {
    m_ring = root.Add<Panel>("FocusRing", Vec2{10, 10}, Color::Clear(), 20);
    m_ring->SetBorder(look::kSky, 6);
    m_ring->SetSortingOverride(true);
    m_ring->SetOrder(90);
    m_ring->SetInteractable(false);
    m_ring->SetVisible(false);
}

Button* ButtonFocus::Focused() const {
    if (!m_focused || m_alive.expired() || !m_focused->EffectivelyVisible() || !m_focused->Interactable()) return nullptr;
    return m_focused;
}

void ButtonFocus::Clear() {
    m_focused = nullptr;
    m_alive.reset();
    m_ring->SetVisible(false);
}

bool ButtonFocus::OnKey(SDL_Keycode key) {
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        Button* focused = Focused();
        if (!focused) return false;
        focused->Click();
        return true;
    }
    if (key != SDLK_TAB) return false;
    std::vector<Button*> buttons;
    CollectButtons(m_root, buttons);
    if (buttons.empty()) {
        Clear();
        return true;
    }
    // Reading order on screen: rows from the top, then left to right.
    std::stable_sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
        const Vec2 pa = a->WorldCenter(), pb = b->WorldCenter();
        if (std::abs(pa.y - pb.y) > 20) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    const auto at = std::find(buttons.begin(), buttons.end(), Focused());
    Button* next = at == buttons.end() || at + 1 == buttons.end() ? buttons.front() : *(at + 1);
    m_focused = next;
    m_alive = next->LifeToken();
    Update();
    return true;
}

void ButtonFocus::Update() {
    Button* focused = Focused();
    if (!focused) {
        if (m_ring->Visible()) Clear();
        return;
    }
    const Rect r = focused->WorldBounds();
    const Vec2 lower = m_root.WorldToLocal({r.x, r.y});
    const Vec2 upper = m_root.WorldToLocal({r.x + r.w, r.y + r.h});
    const Vec2 size{std::abs(upper.x - lower.x) + 16, std::abs(upper.y - lower.y) + 16};
    m_ring->SetSize(size);
    m_ring->SetRadius(std::min(size.x, size.y) * 0.5f);
    m_ring->SetPosition({(lower.x + upper.x) * 0.5f, (lower.y + upper.y) * 0.5f});
    m_ring->SetVisible(true);
}

}  // namespace reel
