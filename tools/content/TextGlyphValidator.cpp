/*
 * Runs each text of the text configuration through the caller's font check and reports the first
 * character that cannot be drawn. The JSON is walked defensively from root to set to item, and
 * whatever has the wrong shape is passed over without a problem. At most one problem comes out per
 * text, however many of its characters fail.
 */
#include "tools/content/TextGlyphValidator.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/EmojiSequence.h"

namespace reel {
namespace {

using nlohmann::json;

// "U+FF01 '！'": the code point, and the character itself when it is printable.
std::string Describe(char32_t cp) {
    // Room for "U+", up to eight hex digits and the terminator.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    std::string out = code;
    // Control characters and the private use area U+E000 to U+F8FF have no agreed picture, so only
    // their code is given.
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0xE000 && cp <= 0xF8FF)) {
        out += " '";
        engine::AppendUtf8(out, cp);
        out += "'";
    }
    return out;
}

}  // namespace

std::vector<Problem> ValidateTextGlyphs(const SourceFile& source, const FirstUndrawable& firstUndrawable) {
    std::vector<Problem> problems;
    if (!firstUndrawable) return problems;
    // Broken JSON yields a discarded value, which is no object, so the next line returns.
    const json root = json::parse(source.text, nullptr, false);
    if (!root.is_object() || !root.contains("CountryTextList") || !root["CountryTextList"].is_array()) return problems;
    for (const json& set : root["CountryTextList"]) {
        if (!set.is_object()) continue;
        // A set without a usable AbKey is still checked, and named "?" in its problems.
        const std::string code = set.contains("AbKey") && set["AbKey"].is_string() ? set["AbKey"].get<std::string>() : "?";
        const auto items = set.find("CountryTextItemList");
        if (items == set.end() || !items->is_array()) continue;
        for (const json& item : *items) {
            if (!item.is_object()) continue;
            const auto key = item.find("Key");
            const auto text = item.find("Text");
            if (key == item.end() || text == item.end() || !key->is_string() || !text->is_string()) continue;
            if (const auto cp = firstUndrawable(text->get<std::string>()))
                problems.push_back({source.displayPath, "set " + code,
                                    "the text of key \"" + key->get<std::string>() + "\" has " + Describe(*cp) +
                                        ", which none of the game's fonts can draw (Roboto, the fallback font of "
                                        "fonts-droid-fallback, the emoji font)"});
        }
    }
    return problems;
}

}  // namespace reel
