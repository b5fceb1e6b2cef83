#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A picture's rebus split the way the emoji font draws it: one entry per emoji as the
// player sees it (a ZWJ family, a flag, a keycap, a skin-toned hand are each one).
struct EmojiSplit {
    std::vector<std::string> clusters;
    // Every code point that needs a glyph of its own in the emoji font (joiners,
    // selectors and tags excluded).
    std::vector<char32_t> glyphCodePoints;
    // Characters that would not draw as emoji (letters, punctuation, malformed UTF-8).
    std::vector<char32_t> strays;
};

// Spaces between emoji are allowed and dropped.
EmojiSplit SplitEmoji(std::string_view text);

// "U+1F3AC" for log lines and problems.
std::string CodePointName(char32_t cp);

}  // namespace reel
