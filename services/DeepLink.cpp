/*
 * Finds the referrer parameter in a link's query, decodes its value and splits the result into
 * named fields. The raw query is split before UrlDecode runs, so an escaped "&" inside the
 * referrer does not cut it short.
 */
#include "services/DeepLink.h"

namespace reel {

// For example, "a%3Db+c" becomes "a=b c", while "%zz" or a "%4" at the end passes through
// unchanged.
std::string UrlDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            // Skips the two digits; the loop's own step then moves past them.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<LinkReferrer> ParseReferrer(std::string_view url) {
    const auto queryStart = url.find('?');
    if (queryStart == std::string_view::npos) return std::nullopt;
    std::string_view query = url.substr(queryStart + 1);
    if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);

    // The parameter by its whole name, not as a piece of another one's name or value.
    std::optional<std::string_view> value;
    // The first match ends the search. With no "&" left, end is the query's size and start passes
    // it, which stops the loop.
    for (std::size_t start = 0; start <= query.size() && !value;) {
        const auto end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        const auto eq = piece.find('=');
        if (eq != std::string_view::npos && piece.substr(0, eq) == "referrer") value = piece.substr(eq + 1);
        start = end + 1;
    }
    if (!value || value->empty()) return std::nullopt;

    LinkReferrer referrer;
    referrer.paramStr = UrlDecode(*value);
    const std::string& params = referrer.paramStr;
    for (std::size_t start = 0; start <= params.size();) {
        const auto end = std::min(params.find('&', start), params.size());
        const std::string piece = params.substr(start, end - start);
        const auto eq = piece.find('=');
        // Pieces without a name, such as "" or "=x", are skipped. "a=1&b&a=2" gives a as "2" and b
        // as "".
        if (!piece.empty() && eq != 0)
            referrer.fields[piece.substr(0, eq)] = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
        start = end + 1;
    }
    return referrer;
}

}  // namespace reel
