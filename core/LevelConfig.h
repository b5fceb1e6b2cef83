#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace reel {

// One question of the catalogue. Answer[0] is the right answer.
struct LevelItem {
    int ID = 0;
    int Chapter = 0;
    int Level = 0;
    int Order = 0;
    std::string Tips;
    std::vector<std::string> Answer;
    int Diamond = 0;
    std::string ImageTips;  // picture name; empty for a text-only question
};

// A chapter's name, shown where a player meets the chapter.
struct ChapterTitle {
    int Chapter = 0;
    std::string Title;
};

// The level catalogue: questions ascending by (Chapter, Level, Order), three per
// level, four levels per chapter.
struct LevelConfig {
    std::vector<LevelItem> LevelList;
    std::vector<ChapterTitle> ChapterList;  // may be empty (an older catalogue): chapters go by number

    // From {"LevelList":[{...}, ...], "ChapterList":[{"Chapter":1,"Title":"..."}, ...]}; the
    // chapter list is optional and a malformed entry in it is skipped with a log line.
    // Unknown members are ignored; a malformed record
    // (missing or mistyped ID/Chapter/Level/Order/Answer, or a mistyped other member) is
    // skipped with a log line naming it. Nothing when there is no "LevelList" array.
    // `source` names the input in log lines.
    static std::optional<LevelConfig> FromJson(const nlohmann::json& json, std::string_view source);
    static std::optional<LevelConfig> Parse(std::string_view text, std::string_view source);
    // From a bundle: a JSON object mapping asset names to their content, e.g.
    // {"EnglishLevel": {"LevelList": [...]}} (already descrambled). Nothing, with a log
    // line, when the bytes are not such an object or do not hold assetName as a catalogue.
    static std::optional<LevelConfig> FromBundle(std::span<const std::uint8_t> bundle, std::string_view assetName,
                                                 std::string_view source);

    // The first record with that chapter, level and order, or null.
    const LevelItem* Find(int chapter, int level, int order) const;
    // The first record with that ID, or null.
    const LevelItem* FindById(int id) const;
    // The chapter's title, or empty when the catalogue names none.
    std::string TitleOf(int chapter) const;
    // The Chapter of the last record; 0 for an empty catalogue.
    int MaxChapter() const;
};

}  // namespace reel
