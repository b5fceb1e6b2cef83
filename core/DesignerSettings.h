#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"

namespace reel {

// What the game designer tunes: prices, the question time, picture tables, theme
// colours, and where the content comes from. Read from the packaged
// "config/designer.json"; every member is optional and falls back to the value here.
struct DesignerSettings {
    float Deadline = 20.0f;  // seconds per question
    int PropHintCost = 40;  // diamonds for a hint when none is in stock
    int PropTimeCost = 20;
    int PropDeleteCost = 20;

    // Picture names (engine texture names).
    std::vector<std::string> ShareBgArray;  // share backgrounds, one per chapter, cycled
    std::vector<std::string> AvatorSpriteArray;
    std::vector<std::string> AchievementSpriteArray;
    std::vector<std::string> AchievementGraySpriteArray;
    std::vector<std::string> ItemSpriteArray;  // 0 diamond, 1 time, 2 hint

    // Answer and question text colour and outline colour, by font theme id.
    std::vector<engine::Color> ThemeFontTextColor;
    std::vector<engine::Color> ThemeFontOutLineColor;

    bool ResIsNative = false;  // true: catalogue and pictures only from the package
    std::string ResNativeVer = "1";  // version of the packaged resources

    // Content network base URL (without "/prod") and the app's package identifier.
    std::string ContentBaseUrl;
    std::string PackageId = "com.reelquiz.game";
    // The store link the all-levels-cleared dialog offers; empty hides its button.
    std::string GameUrl;

    // The built-in values (ContentBaseUrl left empty).
    static DesignerSettings Defaults();
    // Defaults overlaid with the members json has; a mistyped member keeps its default
    // (logged).
    static DesignerSettings FromJson(const nlohmann::json& json);
    // "<assetsDir>/config/designer.json", else the defaults (logged when missing or
    // damaged). The base URL is contentUrl when not empty, else the file's
    // "ContentBaseUrl" when set, else "file://" + <executable dir>/content.
    static DesignerSettings Load(const std::filesystem::path& assetsDir, std::string_view contentUrl);
};

}  // namespace reel
