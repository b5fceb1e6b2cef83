#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace reel {

// A version text "a.b.c.d": exactly four parts of decimal digits (at most nine each,
// so every part fits and nothing wraps). Anything else is not a version.
using VersionParts = std::array<std::uint32_t, 4>;
std::optional<VersionParts> ParseVersion(std::string_view text);

// Orders two versions part by part, as integers: <0, 0 or >0. Nullopt (and a log
// line under logTag) when either text is not a version: such a text is not ranked.
std::optional<int> CompareVersions(std::string_view a, std::string_view b, std::string_view logTag);

// The number a version stands for in 64 bits: the long form a*1e9 + b*1e7 + c*1e5 + d,
// the short form a*1e7 + b*1e4 + c. Nullopt for a text that is not a version. These
// numbers only order versions whose later parts stay within their digits; comparisons
// go through CompareVersions.
std::optional<std::int64_t> VersionNumber(std::string_view text, bool useShort);

}  // namespace reel
