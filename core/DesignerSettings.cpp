/*
 * Builds the game's tuning values by laying a JSON file over built-in defaults. Load reads and
 * parses the file and hands the result to FromJson, which starts from Defaults and lets one typed
 * reader per member overwrite its field. A reader leaves its field alone when the member is
 * absent, and also logs a warning when the type is wrong, so a bad entry costs only that member.
 * Load settles the content base URL last, because its argument outranks the file.
 */
#include "core/DesignerSettings.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {

namespace {

constexpr const char* kTag = "DesignerSettings";
using nlohmann::json;

// The readers call this without having touched their output, which is what makes "keeping the
// default" true.
void Warn(const std::string& member, const char* expected) {
    engine::LogWarning(kTag, "\"" + member + "\" is not " + expected + "; keeping the default");
}

void ReadFloat(const json& j, const char* name, float& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    // is_number accepts integers as well as decimals, so 20 and 20.5 both work. A JSON null is
    // present but not a number, so it warns instead of passing as absent.
    if (it->is_number()) out = it->get<float>();
    else Warn(name, "a number");
}

void ReadInt(const json& j, const char* name, int& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    // Stricter than ReadFloat: 40.0 is held as a floating-point value and is refused, so no
    // fraction is ever cut off silently.
    if (it->is_number_integer()) out = it->get<int>();
    else Warn(name, "an integer");
}

void ReadBool(const json& j, const char* name, bool& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else Warn(name, "true or false");
}

void ReadString(const json& j, const char* name, std::string& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else Warn(name, "a string");
}

void ReadNames(const json& j, const char* name, std::vector<std::string>& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    // Names gather in a local list, so a bad entry halfway through leaves the whole default list
    // in place, not a mixture.
    std::vector<std::string> names;
    if (it->is_array()) {
        for (const json& n : *it) {
            if (!n.is_string()) return Warn(name, "a list of picture names");
            names.push_back(n.get<std::string>());
        }
        // An empty array is valid and replaces the default with an empty list.
        out = std::move(names);
    } else {
        Warn(name, "a list of picture names");
    }
}

void ReadColors(const json& j, const char* name, std::vector<engine::Color>& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_array()) return Warn(name, "a list of \"#RRGGBB\" colours");
    std::vector<engine::Color> colors;
    for (const json& c : *it) {
        // An entry that is not a string becomes nullopt without being parsed, so both kinds of bad
        // entry leave through the same return, before out has changed.
        const auto parsed = c.is_string() ? engine::ParseHexColor(c.get<std::string>()) : std::nullopt;
        if (!parsed) return Warn(name, "a list of \"#RRGGBB\" colours");
        colors.push_back(*parsed);
    }
    out = std::move(colors);
}

}  // namespace

DesignerSettings DesignerSettings::Defaults() {
    DesignerSettings s;
    s.ShareBgArray = {"share_bg_1", "share_bg_2", "share_bg_3", "share_bg_4", "share_bg_5", "share_bg_6"};
    s.ItemSpriteArray = {"item_diamond", "item_time", "item_hint"};
    for (int i = 1; i <= 8; ++i) s.AvatorSpriteArray.push_back("avatar_" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) {
        // These two lists stay parallel: index 2 holds achievement_3 in one and achievement_gray_3
        // in the other.
        s.AchievementSpriteArray.push_back("achievement_" + std::to_string(i));
        s.AchievementGraySpriteArray.push_back("achievement_gray_" + std::to_string(i));
    }
    // Font themes: 0 white on dark, 1 dark ink on the light cards (the default), 2 gold,
    // 3 navy on ice.
    s.ThemeFontTextColor = {engine::Color::Rgb(0xFFFFFF), engine::Color::Rgb(0x2B2A33), engine::Color::Rgb(0xFFD54A),
                            engine::Color::Rgb(0x12355B)};
    // Same order and length as the text colours, since one theme id indexes both: theme 1 pairs
    // text 0x2B2A33 with outline 0xFFF8EC.
    s.ThemeFontOutLineColor = {engine::Color::Rgb(0x1B1F2A), engine::Color::Rgb(0xFFF8EC),
                               engine::Color::Rgb(0x5A3A00), engine::Color::Rgb(0xDFF4FF)};
    return s;
}

DesignerSettings DesignerSettings::FromJson(const json& j) {
    DesignerSettings s = Defaults();
    if (!j.is_object()) {
        engine::LogWarning(kTag, "settings are not a JSON object; using the defaults");
        return s;
    }
    ReadFloat(j, "Deadline", s.Deadline);
    ReadInt(j, "PropHintCost", s.PropHintCost);
    ReadInt(j, "PropTimeCost", s.PropTimeCost);
    ReadInt(j, "PropDeleteCost", s.PropDeleteCost);
    ReadNames(j, "ShareBgArray", s.ShareBgArray);
    ReadNames(j, "AvatorSpriteArray", s.AvatorSpriteArray);
    ReadNames(j, "AchievementSpriteArray", s.AchievementSpriteArray);
    ReadNames(j, "AchievementGraySpriteArray", s.AchievementGraySpriteArray);
    ReadNames(j, "ItemSpriteArray", s.ItemSpriteArray);
    ReadColors(j, "ThemeFontTextColor", s.ThemeFontTextColor);
    ReadColors(j, "ThemeFontOutLineColor", s.ThemeFontOutLineColor);
    ReadBool(j, "ResIsNative", s.ResIsNative);
    ReadString(j, "ResNativeVer", s.ResNativeVer);
    ReadString(j, "ContentBaseUrl", s.ContentBaseUrl);
    ReadString(j, "PackageId", s.PackageId);
    ReadString(j, "GameUrl", s.GameUrl);
    return s;
}

DesignerSettings DesignerSettings::Load(const std::filesystem::path& assetsDir, std::string_view contentUrl) {
    const auto file = assetsDir / "config" / "designer.json";
    DesignerSettings s = Defaults();
    if (const auto text = engine::ReadFileText(file)) {
        // The false turns parse exceptions off; bad text yields a discarded value instead, which
        // has to be tested before the result is used.
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded()) engine::LogWarning(kTag, file.string() + " is damaged (not JSON); using the defaults");
        else s = FromJson(j);
    } else {
        engine::LogWarning(kTag, file.string() + " is missing; using the defaults");
    }
    if (!contentUrl.empty()) s.ContentBaseUrl = std::string(contentUrl);
    // Runs after the override, so the local folder is used only when neither the argument nor the
    // file gave a URL.
    if (s.ContentBaseUrl.empty()) s.ContentBaseUrl = "file://" + engine::FindContentDir().string();
    // Paths are joined with "/" after it.
    while (s.ContentBaseUrl.size() > 1 && s.ContentBaseUrl.back() == '/') s.ContentBaseUrl.pop_back();
    return s;
}

}  // namespace reel
