/*
 * Edits a line of UTF-8 text at its end and mirrors it into a child label. Typed text and
 * Backspace change m_value, then Refresh rebuilds the label, then the change handler runs. Refresh
 * alone decides between placeholder, plain text and dots, so every change to the value, mask,
 * focus or caret phase has to end in it.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

namespace engine {

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Utf8PopBack(std::string& text) {
    // Drops continuation bytes until the lead byte is gone too, so no partial character stays
    // behind.
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

InputField::InputField(std::string name, Vec2 size, TextStyle style)
    : Panel(std::move(name), size, Color::White(), 16), m_textColor(style.color) {
    SetInteractable(true);
    SetBlocksInput(true);
    style.align = TextAlign::Left;
    m_text = Add<Label>("Text", "", style);
    m_text->SetSize({size.x - 32, size.y});
    m_text->SetWrap(false);
    Refresh();
}

// Unlike typing, this neither applies the length limit nor calls the change handler.
void InputField::SetValue(std::string value) {
    m_value = std::move(value);
    Refresh();
}

void InputField::SetMasked(bool masked) {
    m_masked = masked;
    Refresh();
}

std::string InputField::Shown() const {
    if (!m_masked) return m_value;
    std::string dots;
    for (std::size_t i = Utf8Length(m_value); i > 0; --i) dots += "\u2022";
    return dots;
}

void InputField::SetPlaceholder(std::string text) {
    m_placeholder = std::move(text);
    Refresh();
}

void InputField::OnTextInput(std::string_view text) {
    std::string next = m_value;
    for (std::size_t i = 0; i < text.size();) {
        // Append whole code points, and only while there is room.
        std::size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // Control characters such as tabs and line breaks are dropped, keeping the field to one
        // line.
        if (c < 0x20) {
            ++i;
            continue;
        }
        if (m_maxLength && Utf8Length(next) >= m_maxLength) break;
        next.append(text.substr(i, len));
        i += len;
    }
    // Nothing was added, because the field was full or the input held only control characters, so
    // the handler stays quiet.
    if (next == m_value) return;
    m_value = std::move(next);
    Refresh();
    if (m_onChanged) m_onChanged(m_value);
}

bool InputField::OnKey(SDL_Keycode key) {
    if (!m_focused) return false;
    if (key == SDLK_BACKSPACE) {
        if (!m_value.empty()) {
            Utf8PopBack(m_value);
            Refresh();
            if (m_onChanged) m_onChanged(m_value);
        }
        // Consumed even when the field is already empty.
        return true;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (m_onSubmit) m_onSubmit(m_value);
        return true;
    }
    return false;
}

void InputField::OnFocusChanged(bool focused) {
    m_focused = focused;
    // Restarting the blink shows the caret at once on gaining focus.
    m_blink = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (focused) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    Refresh();
}

void InputField::OnFrame(double dt) {
    if (!m_focused) return;
    // The caret changes every half second: at 0.4 the phase is 0 and it shows, at 0.6 it is 1 and
    // it hides. The label is rebuilt only when the phase flips, not on each frame.
    const bool before = static_cast<int>(m_blink / 0.5) % 2 == 0;
    m_blink += dt;
    const bool after = static_cast<int>(m_blink / 0.5) % 2 == 0;
    if (before != after) Refresh();
}

void InputField::Refresh() {
    const bool caret = m_focused && static_cast<int>(m_blink / 0.5) % 2 == 0;
    // An empty field with focus skips the placeholder so that the caret can show.
    if (m_value.empty() && !m_focused) {
        m_text->SetColor(m_textColor.WithAlpha(0.45f));
        m_text->SetText(m_placeholder);
    } else {
        m_text->SetColor(m_textColor);
        // The caret is drawn as a bar glyph; a thin space keeps the width steady.
        m_text->SetText(Shown() + (caret ? "|" : "\u2009"));
    }
}

}  // namespace engine
