/*
 * Turns the JSON text of a statement bank into typed lists the game can draw from. Loading reads
 * the whole file into a string and hands it to the parser, which walks the difficulty entries and
 * keeps the records that pass ReadItem. A bad entry or record costs only itself, while a missing
 * file or a wrong outer shape gives an empty bank, so callers must be ready for one without
 * statements.
 */
#include "infinite/InfiniteLevelConfig.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace reel {

using nlohmann::json;

std::size_t InfiniteLevelConfig::StatementCount() const {
    std::size_t n = 0;
    for (const InfiniteLevelDifficult& d : LevelDifficultList) n += d.LevelList.size();
    return n;
}

namespace {

constexpr const char* kTag = "InfiniteLevelConfig";

// Fills `out` field by field before the last check, so on false it may hold part of a record and
// must be thrown away.
bool ReadItem(const json& record, int difficult, InfiniteLevelItem& out) {
    if (!record.is_object()) return false;
    const auto id = record.find("ID");
    const auto tips = record.find("Tips");
    const auto answer = record.find("Answer");
    if (id == record.end() || !id->is_number_integer() || tips == record.end() || !tips->is_string() ||
        answer == record.end() || !answer->is_string())
        return false;
    out.ID = id->get<int>();
    out.Tips = tips->get<std::string>();
    out.Answer = answer->get<std::string>();
    // A record without its own Difficult takes the entry's number and passes; one that says 2
    // inside entry 3 is refused.
    out.Difficult = record.value("Difficult", difficult);
    return out.Difficult == difficult && !out.Tips.empty();
}

}  // namespace

InfiniteLevelConfig ParseInfiniteLevelConfig(std::string_view text, const std::string& source) {
    InfiniteLevelConfig out;
    // With exceptions turned off, broken JSON comes back as a discarded value, so that is asked
    // before the shape is looked at.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("LevelDifficultList") ||
        !root["LevelDifficultList"].is_array()) {
        engine::LogError(kTag, source + ": not an infinite bank; the mode has no statements");
        return out;
    }
    for (const json& entry : root["LevelDifficultList"]) {
        InfiniteLevelDifficult difficult;
        if (!entry.is_object() || !entry.contains("Difficult") || !entry["Difficult"].is_number_integer()) {
            engine::LogError(kTag, source + ": an entry without a Difficult number is left out");
            continue;
        }
        difficult.Difficult = entry["Difficult"].get<int>();
        // An entry without a LevelList array is still kept, with no statements.
        if (entry.contains("LevelList") && entry["LevelList"].is_array()) {
            for (const json& record : entry["LevelList"]) {
                InfiniteLevelItem item;
                if (ReadItem(record, difficult.Difficult, item)) difficult.LevelList.push_back(std::move(item));
                else
                    engine::LogWarning(kTag, source + ": a statement of difficulty " +
                                                 std::to_string(difficult.Difficult) + " is damaged and left out");
            }
        }
        std::sort(difficult.LevelList.begin(), difficult.LevelList.end(),
                  [](const InfiniteLevelItem& a, const InfiniteLevelItem& b) { return a.ID < b.ID; });
        out.LevelDifficultList.push_back(std::move(difficult));
    }
    return out;
}

InfiniteLevelConfig LoadInfiniteLevelConfig(const std::filesystem::path& assetsDir, const std::string& name) {
    const std::filesystem::path file = assetsDir / "config" / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::LogError(kTag, "no infinite bank at " + file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInfiniteLevelConfig(text.str(), file.string());
}

}  // namespace reel
