#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace reel {

// The words of one language: texts by key, and by the small numeric ids that map to
// keys. A missing text reads "????" so a gap shows on screen instead of vanishing.
class TextTable {
public:
    static constexpr const char* kMissing = "????";

    // Loads the table of `code` (e.g. "EN") from a text configuration file of the form
    // {"CountryTextList":[{"AbKey":"EN","CountryTextItemList":[{"Key":..,"Text":..}]}]}.
    // A missing or damaged file leaves the table empty (logged).
    bool Load(const std::filesystem::path& file, std::string_view code);
    void Set(std::string key, std::string text) { m_texts[std::move(key)] = std::move(text); }

    std::string GetTextByKey(std::string_view key) const;
    std::string GetTextById(int id) const;
    // The key of a numeric id, or "" when the id is unknown.
    static std::string_view KeyOfId(int id);

private:
    std::unordered_map<std::string, std::string> m_texts;
};

}  // namespace reel
