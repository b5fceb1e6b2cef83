#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// A stretch of text in one style. Unset fields take the label's own style.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    std::optional<float> size;  // canvas units
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits the game's rich-text markup into styled runs:
//   <color=#RRGGBB>...</color> (or #RRGGBBAA), <size=N>...</size> (N in canvas units),
//   nestable; line breaks are plain '\n' characters and stay in the run text.
// Content is written by hand, so the parser never fails: adjacent runs with the same
// style merge, unknown or malformed tags stay as literal text, a closing tag with
// nothing open is dropped, and a tag left open runs to the end.
std::vector<TextRun> ParseMarkup(std::string_view markup);

// The text with all markup removed (line breaks kept), e.g. for the automation dump.
std::string StripMarkup(std::string_view markup);

}  // namespace engine
