/*
 * Turns the packaged JSON text into service settings and lets start-up go on when that text is
 * unusable. Load reads the file and hands its text to Parse, which begins with an empty record and
 * fills it member by member. Damage to the whole text leads to Defaults(), while one bad member
 * loses only its own value. The two differ: the text {} leaves CloudDbEnabled false, but a missing
 * file gives true.
 */
#include "services/SdkConfig.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {

namespace {

constexpr const char* kTag = "SdkManager InitSdk";

// Leaves out untouched when the member is absent or of another type, so the result is whatever the
// caller had put there: empty in Parse, which passes fields of a fresh record.
void ReadString(const nlohmann::json& j, const char* member, std::string& out) {
    const auto it = j.find(member);
    if (it == j.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else engine::LogWarning(kTag, std::string("sdk_config member ") + member + " is not a text; read as empty");
}

void ReadBool(const nlohmann::json& j, const char* member, bool& out) {
    const auto it = j.find(member);
    if (it == j.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else engine::LogWarning(kTag, std::string("sdk_config member ") + member + " is not true or false; read as false");
}

}  // namespace

SdkConfig SdkConfig::Defaults() {
    SdkConfig c;
    c.CloudDbEnabled = true;
    c.CloudEventEnabled = true;
    c.CloudDataEnabled = false;
    return c;
}

std::optional<SdkConfig> SdkConfig::Parse(std::string_view text, std::string& error) {
    // The last argument turns exceptions off; bad text then comes back as a discarded value, which
    // has to be tested before j is used.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SdkConfig c;  // every member the object lacks stays empty or false
    ReadString(j, "AdAppKey", c.AdAppKey);
    ReadString(j, "AnalyticsKey", c.AnalyticsKey);
    ReadBool(j, "IsDebug", c.IsDebug);
    ReadString(j, "WebHost", c.WebHost);
    ReadString(j, "DefaultShareLink", c.DefaultShareLink);
    ReadString(j, "AttributionAppId", c.AttributionAppId);
    ReadString(j, "DefaultMoreGames", c.DefaultMoreGames);
    ReadBool(j, "CloudDbEnabled", c.CloudDbEnabled);
    ReadBool(j, "CloudEventEnabled", c.CloudEventEnabled);
    ReadBool(j, "CloudDataEnabled", c.CloudDataEnabled);
    ReadString(j, "AppTxt", c.AppTxt);
    ReadString(j, "FcmTokenKey", c.FcmTokenKey);
    ReadString(j, "LocalResVerKey", c.LocalResVerKey);
    ReadString(j, "LocalResVerDefault", c.LocalResVerDefault);
    ReadString(j, "StorePagePrefix", c.StorePagePrefix);
    ReadString(j, "SupportEmail", c.SupportEmail);
    return c;
}

SdkConfig SdkConfig::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "sdk_config.json";
    const auto text = engine::ReadFileText(file);
    if (!text) {
        engine::LogWarning(kTag, "sdk_config missing (" + file.string() + "); services start with the defaults");
        return Defaults();
    }
    std::string error;
    // Parse fills error only when it returns nullopt, so the warning below has a reason to print.
    if (auto config = Parse(*text, error)) return *config;
    engine::LogWarning(kTag, "sdk_config damaged (" + error + ", " + file.string() + "); services start with the defaults");
    return Defaults();
}

}  // namespace reel
