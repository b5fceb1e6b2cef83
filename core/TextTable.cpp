#include "core/TextTable.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {
namespace {

// Numeric text ids and the keys they stand for; 49 and 86 name the same key.
constexpr std::array<const char*, 87> kTextKeys = {
    "main_1",        "main_3",        "set_1",         "set_2",         "set_3",         "set_4",
    "set_5",         "set_6",         "set_7",         "set_8",         "set_9",         "pause_1",
    "pause_2",       "pause_3",       "level_1",       "level_2",       "level_3",       "level_5",
    "rewardvideo_1", "rewardvideo_2", "rewardvideo_3", "day7_1",        "day7_2",        "day7_3",
    "day7_4",        "shop_1",        "shop_2",        "shop_3",        "complete_1",    "complete_2",
    "complete_4",    "complete_6",    "complete_7",    "review_1",      "review_2",      "review_3",
    "review_4",      "day7_5",        "complete_8",    "complete_9",    "promotion_1",   "set_10",
    "facebook_1",    "facebook_2",    "facebook_3",    "facebook_4",    "set_11",        "facebook_5",
    "level_4",       "rewardvideo_4", "task_1",        "task_2",        "task_3",        "task_4",
    "task_8",        "task_5",        "task_6",        "task_7",        "task_9",        "task_10",
    "task_11",       "task_12",       "task_13",       "task_14",       "task_15",       "task_16",
    "task_17",       "down_1",        "down_2",        "down_4",        "collect_1",     "collect_2",
    "collect_3",     "collect_4",     "achivement_1",  "achivement_2",  "achivement_4",  "achivement_5",
    "achivement_6",  "achivement_7",  "achivement_8",  "achivement_9",  "achivement_10", "achivement_11",
    "theme_1",       "theme_2",       "rewardvideo_4",
};

}  // namespace

bool TextTable::Load(const std::filesystem::path& file, std::string_view code) {
    const auto text = engine::ReadFileText(file);
    if (!text) {
        engine::LogError("TextTable", "no text configuration at " + file.string());
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("CountryTextList") || !doc["CountryTextList"].is_array()) {
        engine::LogError("TextTable", "damaged text configuration " + file.string());
        return false;
    }
    for (const auto& country : doc["CountryTextList"]) {
        if (!country.is_object() || country.value("AbKey", "") != code) continue;
        const auto items = country.find("CountryTextItemList");
        if (items == country.end() || !items->is_array()) break;
        for (const auto& item : *items) {
            if (!item.is_object() || !item.contains("Key") || !item["Key"].is_string() || !item.contains("Text") ||
                !item["Text"].is_string()) {
                engine::LogWarning("TextTable", "skipped a malformed text entry in " + std::string(code));
                continue;
            }
            m_texts[item["Key"].get<std::string>()] = item["Text"].get<std::string>();
        }
        return true;
    }
    engine::LogWarning("TextTable", "no texts for '" + std::string(code) + "' in " + file.string());
    return false;
}

std::string TextTable::GetTextByKey(std::string_view key) const {
    const auto it = m_texts.find(std::string(key));
    return it == m_texts.end() ? std::string(kMissing) : it->second;
}

std::string_view TextTable::KeyOfId(int id) {
    if (id < 0 || id >= static_cast<int>(kTextKeys.size())) return {};
    return kTextKeys[static_cast<std::size_t>(id)];
}

std::string TextTable::GetTextById(int id) const {
    const std::string_view key = KeyOfId(id);
    return key.empty() ? std::string(kMissing) : GetTextByKey(key);
}

}  // namespace reel
