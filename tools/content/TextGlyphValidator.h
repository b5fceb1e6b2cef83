#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/content/Validator.h"

namespace reel {

// The first character of a text that the game's font chain cannot draw (see
// engine/render/FontChain.h), or nullopt when every one draws.
using FirstUndrawable = std::function<std::optional<char32_t>(std::string_view text)>;

// Checks that every text of every set of the text configuration ({"CountryTextList":
// [{"AbKey": ..., "CountryTextItemList": [{"Key": ..., "Text": ...}]}]}) can be drawn,
// naming the set and key of each that cannot and its first such character. The shape of
// the file is ValidateTexts' job: what is not a text is skipped here.
std::vector<Problem> ValidateTextGlyphs(const SourceFile& texts, const FirstUndrawable& firstUndrawable);

}  // namespace reel
