/*
 * Filters typed text down to digits before the base field sees it, and reads the held value back
 * as an int.
 */
#include "gameui/DigitField.h"

#include <charconv>

#include "engine/base/Log.h"

namespace reel {

DigitField::DigitField(std::string name, engine::Vec2 size, engine::TextStyle style, std::size_t maxDigits)
    : InputField(std::move(name), size, style) {
    SetMaxLength(maxDigits);
}

// Typing "1a2" passes on "12". Bytes of multi-byte UTF-8 characters are outside 0-9, so such
// characters drop out whole.
void DigitField::OnTextInput(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.size() != text.size()) engine::LogDebug("DigitField", "dropped what is not a digit in '" + std::string(text) + "'");
    if (!digits.empty()) InputField::OnTextInput(digits);
}

std::optional<int> DigitField::Number() const {
    const std::string& value = Value();
    if (value.empty()) return std::nullopt;
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses trailing text such as "12a"; the error code covers values too big for
    // an int. "007" gives 7.
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return number;
}

}  // namespace reel
