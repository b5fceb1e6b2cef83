/*
 * Reads version texts strictly into four integers. CompareVersions and VersionNumber both go
 * through ParseVersion, so they refuse the same texts.
 */
#include "services/VersionNumber.h"

#include <string>

#include "engine/base/Log.h"

namespace reel {

namespace {
// 999,999,999 fits in 32 bits, while ten digits could pass 4,294,967,295. Leading zeros count as
// digits too.
constexpr std::size_t kMaxDigits = 9;
}

std::optional<VersionParts> ParseVersion(std::string_view text) {
    VersionParts parts{};
    std::size_t part = 0;
    std::size_t digits = 0;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c == '.') {
            // Refuses an empty part, as in "1..3.4", and a fourth dot.
            if (digits == 0 || part == 3) return std::nullopt;
            parts[part++] = value;
            value = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > kMaxDigits) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        } else {
            return std::nullopt;  // signs, spaces, letters: not a version
        }
    }
    // No dot follows the last part, so it is stored here. "1.2.3" stops at part 2, and "1.2.3."
    // has no digits left.
    if (part != 3 || digits == 0) return std::nullopt;
    parts[3] = value;
    return parts;
}

std::optional<int> CompareVersions(std::string_view a, std::string_view b, std::string_view logTag) {
    const auto pa = ParseVersion(a);
    const auto pb = ParseVersion(b);
    // Checks both texts before giving up, so two bad ones give two log lines; the cut at 64
    // characters keeps those short.
    for (const auto& [parsed, text] : {std::pair{pa, a}, std::pair{pb, b}})
        if (!parsed)
            engine::LogWarning(std::string(logTag),
                               "refused version text '" + std::string(text.substr(0, 64)) + "': not four decimal parts");
    if (!pa || !pb) return std::nullopt;
    // Arrays compare from the first element on, so the first differing part decides.
    if (*pa < *pb) return -1;
    if (*pb < *pa) return 1;
    return 0;
}

std::optional<std::int64_t> VersionNumber(std::string_view text, bool useShort) {
    const auto p = ParseVersion(text);
    if (!p) return std::nullopt;
    const auto a = static_cast<std::int64_t>((*p)[0]), b = static_cast<std::int64_t>((*p)[1]),
               c = static_cast<std::int64_t>((*p)[2]), d = static_cast<std::int64_t>((*p)[3]);
    if (useShort) return a * 10'000'000 + b * 10'000 + c;
    // Even four parts of nine nines stay near 1.01e18, well inside the signed 64-bit range.
    return a * 1'000'000'000 + b * 10'000'000 + c * 100'000 + d;
}

}  // namespace reel
