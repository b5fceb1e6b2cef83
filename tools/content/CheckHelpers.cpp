/*
 * Holds the small checks that content validation is assembled from. Problems are collected rather
 * than thrown: a caller passes a list or a report callback, and the functions add their findings
 * and carry on, so one run can show several mistakes. ReadPictureSpec settles the shape of a
 * Picture object, while CheckRebus judges the emoji text itself. The compiled colour pattern is
 * the one thing kept between calls.
 */
#include "tools/content/CheckHelpers.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "tools/content/EmojiText.h"

namespace reel::checks {

// Two indexes close in from both ends before the copy, so text of nothing but spaces gives an
// empty string, which IsBlank relies on. The casts to unsigned char matter: the ctype functions
// are undefined for negative values, and UTF-8 bytes can be negative in a plain char.
std::string Normalized(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string out = text.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(const std::string& text) { return Normalized(text).empty(); }

bool IsHexColor(const std::string& text) {
    static const std::regex pattern("#[0-9A-Fa-f]{6}");
    return std::regex_match(text, pattern);
}

bool IsFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxFileName) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string TextPosition(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // counts characters, not UTF-8 continuation bytes
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<json> ParseSource(const SourceFile& source, std::vector<Problem>& problems) {
    try {
        return json::parse(source.text);
    } catch (const json::parse_error& e) {
        problems.push_back({source.displayPath, "", "not valid JSON (" + TextPosition(source.text, e.byte) + ")"});
    }
    return std::nullopt;
}

void ReportUnknownMembers(const json& object, std::initializer_list<const char*> known,
                          const std::function<void(const std::string&)>& report, const std::string& suffix) {
    // items() on an array would hand out its indexes as member names, so other types are left to
    // the caller's shape check.
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) {
        (void)value;
        if (std::none_of(known.begin(), known.end(), [&name = key](const char* k) { return name == k; }))
            report("unknown member " + Quoted(key) + suffix);
    }
}

void CheckRebus(const std::string& emoji, int maxEmoji, const ValidateOptions& options, const std::string& field,
                const std::string& picture, const std::function<void(const std::string&)>& report) {
    const EmojiSplit split = SplitEmoji(emoji);
    for (char32_t cp : split.strays)
        report(field + " holds " + CodePointName(cp) + ", which does not draw as an emoji");
    const int count = static_cast<int>(split.clusters.size());
    // Text made only of strays was reported above, so it is not also called empty.
    if (count == 0 && split.strays.empty()) report(field + " is empty");
    if (count > maxEmoji)
        report(picture + " holds " + std::to_string(count) + " emoji; a picture takes 1 to " +
               std::to_string(maxEmoji));
    if (!options.emojiHasGlyph) return;
    // A code point that repeats in the text is reported once.
    std::set<char32_t> reported;
    for (char32_t cp : split.glyphCodePoints)
        if (!options.emojiHasGlyph(cp) && reported.insert(cp).second)
            report(field + " " + CodePointName(cp) + " is not in the emoji font");
}

std::optional<PictureSpec> ReadPictureSpec(const json& j, std::vector<std::string>& shape) {
    if (!j.is_object()) {
        shape.push_back("\"Picture\" must be an object with Emoji and Card");
        return std::nullopt;
    }
    // The list may already hold earlier problems, so success is judged by whether it grew here,
    // not by whether it is empty.
    const std::size_t before = shape.size();
    ReportUnknownMembers(
        j, {"Emoji", "Card"}, [&](const std::string& rule) { shape.push_back(rule); }, " in Picture");
    PictureSpec spec;
    const auto emoji = j.find("Emoji");
    if (emoji == j.end() || !emoji->is_string())
        shape.push_back("Picture needs \"Emoji\", a string");
    else
        spec.emoji = emoji->get<std::string>();
    const auto card = j.find("Card");
    if (card == j.end() || !card->is_string() || !IsHexColor(card->get<std::string>()))
        shape.push_back("Picture needs \"Card\", a colour \"#RRGGBB\"");
    else
        spec.card = engine::ParseHexColor(card->get<std::string>()).value_or(engine::Color::Black());
    if (shape.size() != before) return std::nullopt;
    return spec;
}

}  // namespace reel::checks
