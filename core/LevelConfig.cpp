/*
 * Reads the level catalogue from JSON and answers lookups in it. Parse takes plain JSON text and
 * FromBundle picks one named asset out of a larger object; both end in FromJson, which checks the
 * records one by one. A bad record or chapter title is logged and skipped, while input without a
 * level list gives no catalogue at all. The lookups are linear scans over the lists in the order
 * they were read.
 */
#include "core/LevelConfig.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace reel {

namespace {

constexpr const char* kTag = "LevelConfig";
using nlohmann::json;

// Reads one record; false (with the reason) when it cannot be used.
bool ReadItem(const json& j, LevelItem& item, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    // Both helpers fill why before they return false, so the calls below can be chained with ||
    // and the first failure supplies the reason.
    auto requireInt = [&](const char* name, int& out) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) {
            why = std::string("missing or non-integer \"") + name + "\"";
            return false;
        }
        out = it->get<int>();
        return true;
    };
    auto optionalString = [&](const char* name, std::string& out) {
        const auto it = j.find(name);
        // An absent or null member is accepted and leaves the string empty; only a value of
        // another type rejects the record.
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) {
            why = std::string("\"") + name + "\" is not a string";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!requireInt("ID", item.ID) || !requireInt("Chapter", item.Chapter) || !requireInt("Level", item.Level) ||
        !requireInt("Order", item.Order))
        return false;
    if (!optionalString("Tips", item.Tips) || !optionalString("ImageTips", item.ImageTips)) return false;
    if (const auto it = j.find("Diamond"); it != j.end() && !it->is_null()) {
        if (!it->is_number_integer()) {
            why = "\"Diamond\" is not an integer";
            return false;
        }
        item.Diamond = it->get<int>();
    }
    const auto answers = j.find("Answer");
    // At least one entry is required, because Answer[0] is the right answer. The loop below
    // appends in source order, which keeps it in first place.
    if (answers == j.end() || !answers->is_array() || answers->empty()) {
        why = "missing or empty \"Answer\" list";
        return false;
    }
    for (const json& a : *answers) {
        if (!a.is_string()) {
            why = "\"Answer\" holds a non-string";
            return false;
        }
        item.Answer.push_back(a.get<std::string>());
    }
    return true;
}

}  // namespace

std::optional<LevelConfig> LevelConfig::FromJson(const json& j, std::string_view source) {
    // find is called only on an object; anything else gets the end iterator, and the test below
    // returns before it can be dereferenced.
    const auto list = j.is_object() ? j.find("LevelList") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        engine::LogWarning(kTag, std::string(source) + ": no \"LevelList\" array");
        return std::nullopt;
    }
    LevelConfig config;
    config.LevelList.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A fresh item for each record: ReadItem may fail after filling some members, and such a
        // partial item is dropped here.
        LevelItem item;
        std::string why;
        if (ReadItem((*list)[i], item, why)) {
            config.LevelList.push_back(std::move(item));
            continue;
        }
        // The number is the position counted from zero, so the third entry with ID 12 is reported
        // as "record 2 (ID 12)". The ID is dumped as raw JSON, so one of the wrong type can still
        // be shown.
        std::string name = "record " + std::to_string(i);
        if ((*list)[i].is_object()) {
            if (const auto id = (*list)[i].find("ID"); id != (*list)[i].end()) name += " (ID " + id->dump() + ")";
        }
        engine::LogWarning(kTag, std::string(source) + ": skipped " + name + ": " + why);
    }
    if (const auto chapters = j.find("ChapterList"); chapters != j.end()) {
        if (!chapters->is_array()) {
            // Titles are optional, so a bad chapter list costs only the titles and the levels read
            // above are kept.
            engine::LogWarning(kTag, std::string(source) + ": \"ChapterList\" is not an array; chapters go untitled");
        } else {
            for (std::size_t i = 0; i < chapters->size(); ++i) {
                const json& c = (*chapters)[i];
                const auto number = c.is_object() ? c.find("Chapter") : c.end();
                const auto title = c.is_object() ? c.find("Title") : c.end();
                if (!c.is_object() || number == c.end() || !number->is_number_integer() || title == c.end() ||
                    !title->is_string()) {
                    engine::LogWarning(kTag, std::string(source) + ": skipped chapter title " + std::to_string(i) +
                                                 ": needs a whole-number Chapter and a text Title");
                    continue;
                }
                config.ChapterList.push_back({number->get<int>(), title->get<std::string>()});
            }
        }
    }
    return config;
}

std::optional<LevelConfig> LevelConfig::Parse(std::string_view text, std::string_view source) {
    // The last argument turns off exceptions; a syntax error comes back as a discarded value,
    // which is tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        engine::LogWarning(kTag, std::string(source) + ": not valid JSON");
        return std::nullopt;
    }
    return FromJson(j, source);
}

std::optional<LevelConfig> LevelConfig::FromBundle(std::span<const std::uint8_t> bundle, std::string_view assetName,
                                                   std::string_view source) {
    json j = json::parse(bundle.begin(), bundle.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::LogWarning(kTag, std::string(source) + ": not a bundle (no JSON object)");
        return std::nullopt;
    }
    const auto asset = j.find(assetName);
    if (asset == j.end()) {
        engine::LogWarning(kTag, std::string(source) + ": bundle has no asset \"" + std::string(assetName) + "\"");
        return std::nullopt;
    }
    // The asset name is joined to the source, so log lines from FromJson tell which asset of the
    // bundle they concern.
    return FromJson(*asset, std::string(source) + ":" + std::string(assetName));
}

// If several records share the same place, the first one wins. The pointer leads into LevelList
// and is valid only until that list changes or the catalogue is destroyed.
const LevelItem* LevelConfig::Find(int chapter, int level, int order) const {
    for (const LevelItem& item : LevelList)
        if (item.Chapter == chapter && item.Level == level && item.Order == order) return &item;
    return nullptr;
}

const LevelItem* LevelConfig::FindById(int id) const {
    for (const LevelItem& item : LevelList)
        if (item.ID == id) return &item;
    return nullptr;
}

std::string LevelConfig::TitleOf(int chapter) const {
    for (const ChapterTitle& c : ChapterList)
        if (c.Chapter == chapter) return c.Title;
    return {};
}

// The last record has the highest chapter only as long as the list is ascending; FromJson keeps
// the source order and does not sort.
int LevelConfig::MaxChapter() const { return LevelList.empty() ? 0 : LevelList.back().Chapter; }

}  // namespace reel
