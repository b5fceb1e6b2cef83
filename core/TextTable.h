#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reel {

// The text configuration "config/texts.json" as records:
// {"CountryTextList":[{"AbKey":"EN","CountryTextItemList":[{"Key":..,"Text":..}]}]}.
struct CountryTextItem {
    std::string Key;
    std::string Text;
};

// The texts of one language, under its text-table code ("EN", "DE", ...).
struct CountryText {
    std::string AbKey;
    std::vector<CountryTextItem> CountryTextItemList;
};

struct LanguageTextConfig {
    std::vector<CountryText> CountryTextList;

    // Unknown members are ignored; a malformed set or item is skipped with a log line.
    // Nothing (logged) when the text is not of that shape. `source` names the input.
    static std::optional<LanguageTextConfig> Parse(std::string_view text, std::string_view source);
    // The same from a file; nothing (logged) when it is missing or unreadable.
    static std::optional<LanguageTextConfig> Load(const std::filesystem::path& file);

    // The first set whose AbKey is `code`, else the first "EN" set, else null.
    const CountryText* Find(std::string_view code) const;
};

// The words of one language: texts by key, and by the small numeric ids that map to
// keys. A missing text reads "????" so a gap shows on screen instead of vanishing.
class TextTable {
public:
    static constexpr const char* kMissing = "????";
    static constexpr int kIdCount = 87;

    TextTable() = default;
    // The texts of one set; when a key occurs twice its first text counts.
    explicit TextTable(const CountryText& texts);

    // Replaces the table with the set of `code` (e.g. "EN") from a text configuration
    // file, or its "EN" set when it has none for `code`. A missing or damaged file, or
    // one with neither set, leaves the table empty (logged) and returns false.
    bool Load(const std::filesystem::path& file, std::string_view code);
    void Set(std::string key, std::string text) { m_texts[std::move(key)] = std::move(text); }

    std::string GetTextByKey(std::string_view key) const;
    std::string GetTextById(int id) const;
    bool Has(std::string_view key) const { return m_texts.count(std::string(key)) > 0; }
    std::size_t Size() const { return m_texts.size(); }

    // The key of a numeric id, or "" when the id is unknown.
    static std::string_view KeyOfId(int id);
    // Every id's key, by id (49 and 86 name the same key).
    static const std::array<const char*, kIdCount>& IdKeys();

private:
    std::unordered_map<std::string, std::string> m_texts;
};

}  // namespace reel
