#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/Service.h"

namespace reel {

// The referrer a deep link carries: the query parameter named exactly "referrer"
// (a parameter such as "xreferrer" or "referrer2" is another one), its value
// URL-decoded, and that text read as name=value pairs joined by "&". A piece without
// "=" is a name with an empty value; a repeated name keeps its last value.
struct LinkReferrer {
    std::string paramStr;  // the decoded value
    AnalyticsParams fields;
};

// Nullopt when the address has no query, no referrer parameter, or an empty one.
std::optional<LinkReferrer> ParseReferrer(std::string_view url);

// Percent escapes and "+" as a space decoded; a broken escape is kept as it is.
std::string UrlDecode(std::string_view text);

// The one scheme the game answers to, as its launch links and desktop entry use it.
inline constexpr std::string_view kLinkScheme = "reelquiz";

}  // namespace reel
