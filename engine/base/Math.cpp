/*
 * Turns hex colour text into a Color, accumulating the digits in one 32-bit value, which eight
 * digits fill exactly.
 */
#include "engine/base/Math.h"

namespace engine {

std::optional<Color> ParseHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 6) return Color::Rgb(value);
    // The last two digits are alpha: FF000080 gives red with alpha 128/255.
    return Color::Rgb(value >> 8, (value & 0xFF) / 255.0f);
}

}  // namespace engine
