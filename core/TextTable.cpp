/*
 * Reads the JSON text configuration into language sets and answers lookups by key or by numeric id
 * from one chosen set. TextTable::Load runs the whole path: the file is read and parsed, Find
 * picks the set with English as fallback, and its items are copied into a hash map. Ids take one
 * extra step through the fixed key array and then share the key lookup. Damage is contained at the
 * smallest level that can be dropped: an item, then a set, then the whole file.
 */
#include "core/TextTable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {
namespace {

constexpr const char* kTag = "TextTable";
using nlohmann::json;

// Numeric text ids and the keys they stand for; 49 and 86 name the same key. Scene
// data and screens address texts by these numbers, so the order never changes.
constexpr std::array<const char*, TextTable::kIdCount> kTextKeys = {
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

// One language set; false (with the reason) when it cannot be used at all. Bad items
// inside a good set are skipped one by one.
bool ReadSet(const json& j, CountryText& out, std::string& why, std::string_view source) {
    // The checks run from the outside in, and the first failure fills why for the caller's log
    // line. On false, out may already hold the code, so the caller has to drop it.
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    const auto code = j.find("AbKey");
    if (code == j.end() || !code->is_string()) {
        why = "missing or non-text \"AbKey\"";
        return false;
    }
    // Stored before the item list is checked so that the later messages can name the set.
    out.AbKey = code->get<std::string>();
    const auto items = j.find("CountryTextItemList");
    if (items == j.end() || !items->is_array()) {
        why = "no \"CountryTextItemList\" list in set " + out.AbKey;
        return false;
    }
    out.CountryTextItemList.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const json& item = (*items)[i];
        // find is called only on objects; for anything else end() stands in and the test below
        // rejects the item.
        const auto key = item.is_object() ? item.find("Key") : item.end();
        const auto text = item.is_object() ? item.find("Text") : item.end();
        if (!item.is_object() || key == item.end() || !key->is_string() || text == item.end() || !text->is_string()) {
            engine::LogWarning(kTag, std::string(source) + ": skipped malformed text " + std::to_string(i) +
                                         " of set " + out.AbKey);
            continue;
        }
        // Duplicate keys are kept here in file order; the TextTable constructor settles which one
        // counts.
        out.CountryTextItemList.push_back({key->get<std::string>(), text->get<std::string>()});
    }
    return true;
}

}  // namespace

std::optional<LanguageTextConfig> LanguageTextConfig::Parse(std::string_view text, std::string_view source) {
    const json doc = json::parse(text, nullptr, false);
    // Broken text parses to a discarded value, which is not an object, so it takes the end()
    // branch and is refused below.
    const auto list = doc.is_object() ? doc.find("CountryTextList") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        engine::LogError(kTag, "damaged text configuration " + std::string(source));
        return std::nullopt;
    }
    // An empty list is accepted and gives a configuration without sets; only Find then reports
    // that nothing fits.
    LanguageTextConfig config;
    for (std::size_t i = 0; i < list->size(); ++i) {
        CountryText set;
        std::string why;
        // For three sets of which the second has no \"AbKey\", the result holds two and the log
        // names set 1, since positions count from 0.
        if (ReadSet((*list)[i], set, why, source)) {
            config.CountryTextList.push_back(std::move(set));
            continue;
        }
        engine::LogWarning(kTag, std::string(source) + ": skipped text set " + std::to_string(i) + ": " + why);
    }
    return config;
}

std::optional<LanguageTextConfig> LanguageTextConfig::Load(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    if (!text) {
        engine::LogError(kTag, "no text configuration at " + file.string());
        return std::nullopt;
    }
    // The path is passed on as the source, so every warning from parsing names the file.
    return Parse(*text, file.string());
}

// The result points into CountryTextList and is valid only while this configuration lives and the
// list is unchanged. Codes are compared exactly: \"de\" does not match \"DE\" and gets the English
// set instead.
const CountryText* LanguageTextConfig::Find(std::string_view code) const {
    auto first = [this](std::string_view c) -> const CountryText* {
        const auto it = std::find_if(CountryTextList.begin(), CountryTextList.end(),
                                     [c](const CountryText& set) { return set.AbKey == c; });
        return it == CountryTextList.end() ? nullptr : &*it;
    };
    if (const CountryText* set = first(code)) return set;
    return first("EN");
}

TextTable::TextTable(const CountryText& texts) {
    m_texts.reserve(texts.CountryTextItemList.size());
    // emplace leaves an existing key alone, which makes the first text win; Set overwrites
    // instead.
    for (const auto& item : texts.CountryTextItemList) m_texts.emplace(item.Key, item.Text);
}

bool TextTable::Load(const std::filesystem::path& file, std::string_view code) {
    // Cleared before anything can fail, so no texts of the previous language survive a failed
    // load.
    m_texts.clear();
    const auto config = LanguageTextConfig::Load(file);
    if (!config) return false;
    // set points into config, which has to stay alive until the new table has copied the texts.
    const CountryText* set = config->Find(code);
    if (!set) {
        engine::LogWarning(kTag, "no texts for '" + std::string(code) + "' nor English in " + file.string());
        return false;
    }
    *this = TextTable(*set);
    return true;
}

std::string TextTable::GetTextByKey(std::string_view key) const {
    // The map has std::string keys and no transparent lookup, so the view is copied into a string
    // first. A key whose stored text is empty returns that empty text, not kMissing.
    const auto it = m_texts.find(std::string(key));
    return it == m_texts.end() ? std::string(kMissing) : it->second;
}

std::string_view TextTable::KeyOfId(int id) {
    // Valid ids run from 0 to 86; the test precedes the cast, which would turn a negative id into
    // a huge index. Id 0 gives \"main_1\", while -1 and 87 give an empty view.
    if (id < 0 || id >= kIdCount) return {};
    return kTextKeys[static_cast<std::size_t>(id)];
}

const std::array<const char*, TextTable::kIdCount>& TextTable::IdKeys() { return kTextKeys; }

// kMissing can come from either step: an id outside the array, or a known id whose key this
// language lacks. Id 86 maps to \"rewardvideo_4\" and so reads the same text as id 49.
std::string TextTable::GetTextById(int id) const {
    const std::string_view key = KeyOfId(id);
    return key.empty() ? std::string(kMissing) : GetTextByKey(key);
}

}  // namespace reel
