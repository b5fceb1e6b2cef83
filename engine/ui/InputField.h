#pragma once

#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace engine {

// A one-line text field: a press gives it the focus, typed text is appended, Backspace
// deletes the last character and Return submits.
class InputField : public Panel {
public:
    InputField(std::string name, Vec2 size, TextStyle style);
    const char* TypeName() const override { return "InputField"; }

    const std::string& Value() const { return m_value; }
    void SetValue(std::string value);
    void SetPlaceholder(std::string text);
    // In characters (code points); 0 means no limit.
    void SetMaxLength(std::size_t max) { m_maxLength = max; }
    void SetOnChanged(std::function<void(const std::string&)> fn) { m_onChanged = std::move(fn); }
    void SetOnSubmit(std::function<void(const std::string&)> fn) { m_onSubmit = std::move(fn); }
    bool Focused() const { return m_focused; }
    // A secret (a password): shown and reported as dots, one per character.
    void SetMasked(bool masked);

    bool WantsTextInput() const override { return true; }
    void OnTextInput(std::string_view text) override;
    bool OnKey(SDL_Keycode key) override;
    void OnFocusChanged(bool focused) override;
    void OnFrame(double dt) override;
    std::string PlainText() const override { return Shown(); }

private:
    void Refresh();
    std::string Shown() const;

    Label* m_text;
    std::string m_value;
    std::string m_placeholder;
    Color m_textColor;
    std::size_t m_maxLength = 0;
    bool m_focused = false;
    bool m_masked = false;
    double m_blink = 0;
    std::function<void(const std::string&)> m_onChanged;
    std::function<void(const std::string&)> m_onSubmit;
};

// Counts the code points of UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// Removes the last code point.
void Utf8PopBack(std::string& text);

}  // namespace engine
