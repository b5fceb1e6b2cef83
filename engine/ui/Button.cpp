/*
 * Turns pointer events into a pressed look and a click. A click needs a press that began on the
 * enabled button and a release inside it; hiding or disabling the button in between cancels the
 * press.
 */
#include "engine/ui/Button.h"

namespace engine {
Button::Button(std::string name, Vec2 size) : Node(std::move(name)) {
    SetSize(size);
    SetInteractable(true);
    SetBlocksInput(true);
}

void Button::SetEnabled(bool enabled) {
    m_enabled = enabled;
    SetInteractable(enabled);
    if (!enabled) m_pressed = false;
    ApplyLook();
}

void Button::ApplyLook() {
    SetFeedbackScale(m_pressed ? 0.94f : 1.0f);
    const float shade = !m_enabled ? 0.55f : (m_pressed ? 0.86f : 1.0f);
    // Only the colour channels are overwritten; the tint's alpha is kept.
    SetTint({shade, shade, shade, Tint().a});
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!m_enabled) return;
    m_pressed = true;
    ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&, bool inside) {
    // Saved before the reset, because the handler must run last: it may destroy the button.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    ApplyLook();
    if (wasPressed && inside && m_enabled) Click();
}

void Button::OnHidden() {
    m_pressed = false;
    ApplyLook();
}

void Button::Click() {
    if (!m_enabled) return;
    // Copy: the handler may replace itself or destroy the button.
    auto handler = m_onClick;
    if (handler) handler();
}

}  // namespace engine
