/*
 * Keeps one highlight ring per button and shows just the one at the current index, so moving the
 * focus means changing that index and then refreshing visibility. Buttons and rings are parallel
 * lists built together, and a button is offered for pressing only after a fresh usability test,
 * since buttons can be hidden or disabled in the meantime.
 */
#include "tasks/RingFocus.h"

#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

void RingFocus::SetButtons(std::vector<Button*> buttons, const Node* root) {
    m_root = root;
    m_buttons = std::move(buttons);
    m_rings.clear();
    for (Button* button : m_buttons) {
        const Vec2 size = button->Size() + Vec2{16, 16};
        auto* ring = button->Add<Panel>("Focus", size, Color::Clear(), size.y * 0.5f);
        ring->SetBorder(look::kGold, 6);
        ring->SetOrder(20);
        ring->SetVisible(false);
        m_rings.push_back(ring);
    }
    m_index = 0;
}

bool RingFocus::Usable(std::size_t i) const {
    if (i >= m_buttons.size() || !m_buttons[i]->Enabled()) return false;
    if (!m_root) return m_buttons[i]->EffectivelyVisible();
    for (const Node* n = m_buttons[i]; n && n != m_root; n = n->Parent())
        if (!n->Visible()) return false;
    return true;
}

void RingFocus::Reset() {
    m_index = 0;
    if (!Usable(0)) Step();
    Show();
}

void RingFocus::Step() {
    // Tries each index once, starting after the current one, so with none usable it wraps back to
    // where it began. With three buttons at index 2 it tries 0, 1, 2. An empty list skips the loop
    // and with it the modulo by zero.
    for (std::size_t n = 0; n < m_buttons.size(); ++n) {
        m_index = (m_index + 1) % m_buttons.size();
        if (Usable(m_index)) return;
    }
}

Button* RingFocus::Current() const { return Usable(m_index) ? m_buttons[m_index] : nullptr; }

bool RingFocus::OnKey(SDL_Keycode key) {
    if (m_buttons.empty()) return false;
    switch (key) {
        case SDLK_TAB:
            Step();
            Show();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // Buttons come and go as a screen animates: the ring follows to one in use.
            if (!Current()) Reset();
            if (Button* button = Current()) button->Click();
            return true;
        default:
            return false;
    }
}

void RingFocus::Show() {
    for (std::size_t i = 0; i < m_rings.size(); ++i) m_rings[i]->SetVisible(i == m_index);
}

}  // namespace reel
