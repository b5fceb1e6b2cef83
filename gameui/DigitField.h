#pragma once

#include <optional>
#include <string>

#include "engine/ui/InputField.h"

namespace reel {

// A text field that takes the digits 0-9 only; anything else typed is dropped.
class DigitField : public engine::InputField {
public:
    DigitField(std::string name, engine::Vec2 size, engine::TextStyle style, std::size_t maxDigits);
    const char* TypeName() const override { return "DigitField"; }

    void OnTextInput(std::string_view text) override;
    // The number held; nothing when the field is empty or the value is not a number
    // that fits an int (SetValue does not filter).
    std::optional<int> Number() const;
};

}  // namespace reel
