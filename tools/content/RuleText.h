#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/content/Validator.h"

// What the authoring rules share: titles and tips compared the way a player reads them,
// the brightness of a colour, and JSON read with its members in file order.
namespace reel::rules {

using OrderedJson = nlohmann::ordered_json;

// Comparison form of a title or tip: lower case, accents dropped, "&" read as "and",
// every run of other characters one space ("Spider-Man: No Way Home" -> "spider man no way home").
std::string FoldText(std::string_view text);
// The words of FoldText.
std::vector<std::string> Words(std::string_view text);
// Whether the words of `needle` appear one after another in `haystack` (both folded).
bool ContainsWords(std::string_view haystack, std::string_view needle);
// A word that carries meaning: not one of the short common words (the, of, and, man ...)
// and at least three letters.
bool IsSignificantWord(const std::string& folded);
// The same word, ignoring a plural or possessive "s" ("apes" ~ "ape", "spiders" ~ "spider").
bool SameWord(const std::string& a, const std::string& b);

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(double r, double g, double b);
double Luminance(const engine::Color& c);
// WCAG contrast ratio of two luminances, 1 to 21.
double ContrastRatio(double l1, double l2);
// "#RRGGBB" with capital hex digits.
bool IsCapitalHexColor(const std::string& text);

// The file parsed with its members in file order, or nothing (the existing checks report why).
std::optional<OrderedJson> ParseOrdered(const SourceFile& source);
// "members must be A, B, C in this order" when the object's members are the right ones in
// another order (a missing or unknown member is the shape check's problem).
std::optional<std::string> MemberOrderProblem(const OrderedJson& object, const std::vector<std::string>& order);

// Counts UTF-8 characters, not bytes.
std::size_t CharCount(std::string_view text);

}  // namespace reel::rules
