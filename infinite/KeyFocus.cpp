/*
 * Moves one visible ring along a list of buttons and presses the ringed one. m_rings runs parallel
 * to m_buttons, so m_index serves both. Until SetButtons has supplied buttons, OnKey leaves every
 * key unused.
 */
#include "infinite/KeyFocus.h"

#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

void KeyFocus::SetButtons(std::vector<Button*> buttons) {
    m_buttons = std::move(buttons);
    m_rings.clear();
    for (Button* button : m_buttons) {
        const Vec2 size = button->Size() + Vec2{18, 18};
        auto* ring = button->Add<Panel>("Focus", size, Color::Clear(), size.y * 0.5f);
        ring->SetBorder(look::kGold, 6);
        ring->SetOrder(20);
        m_rings.push_back(ring);
    }
    Reset();
}

void KeyFocus::Reset(std::size_t index) {
    // The remainder wraps the step past the end: with 3 buttons, index 3 becomes 0. An empty list
    // is caught first, as it would divide by zero.
    m_index = m_buttons.empty() ? 0 : index % m_buttons.size();
    Show();
}

Button* KeyFocus::Current() const { return m_buttons.empty() ? nullptr : m_buttons[m_index]; }

bool KeyFocus::OnKey(SDL_Keycode key) {
    if (m_buttons.empty()) return false;
    switch (key) {
        case SDLK_TAB:
        case SDLK_RIGHT:
        case SDLK_DOWN:
            Reset(m_index + 1);
            return true;
        case SDLK_LEFT:
        case SDLK_UP:
            // The size is added before subtracting because the index is unsigned: with 3 buttons,
            // 0 + 3 - 1 gives 2, the last.
            Reset(m_index + m_buttons.size() - 1);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (Button* button = Current(); button && button->EffectivelyVisible() && button->Enabled()) button->Click();
            return true;
        default:
            return false;
    }
}

void KeyFocus::Show() {
    for (std::size_t i = 0; i < m_rings.size(); ++i) m_rings[i]->SetVisible(i == m_index);
}

}  // namespace reel
