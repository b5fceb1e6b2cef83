#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace reel {

// The configuration text "sdk_config": service keys and switches of this build,
// packaged as <assets>/config/sdk_config.json (one JSON object), read once at start.
// A member the object lacks reads as empty or false; a member of the wrong type too
// (logged).
struct SdkConfig {
    std::string AdAppKey;          // empty: no ads are started
    std::string AnalyticsKey;      // empty: the second analytics service is not started
    bool IsDebug = false;
    std::string WebHost;           // base address of the share web pages
    std::string DefaultShareLink;  // share page used when no other is known
    std::string AttributionAppId;  // empty: attribution is not started
    std::string DefaultMoreGames;  // cross-promotion configuration when the remote one is empty
    bool CloudDbEnabled = false;
    bool CloudEventEnabled = false;
    bool CloudDataEnabled = false;
    std::string AppTxt;  // path prefix of share pages

    // Store keys and store-page address the services use; empty: that use is skipped.
    std::string FcmTokenKey;         // where the push registration token is kept
    std::string LocalResVerKey;      // version of the downloaded resources
    std::string LocalResVerDefault;  // ... before any download
    std::string StorePagePrefix;     // app store page; the app identifier follows it
    std::string SupportEmail;        // where the feedback mail goes; empty: no mail

    // What the hub starts with when the text is missing or damaged: no keys, the
    // cloud database and cloud analytics on, cloud saving off.
    static SdkConfig Defaults();
    // nullopt when text is not a JSON object (error says why).
    static std::optional<SdkConfig> Parse(std::string_view text, std::string& error);
    // "<assetsDir>/config/sdk_config.json"; missing or damaged: one log line and Defaults().
    static SdkConfig Load(const std::filesystem::path& assetsDir);

    friend bool operator==(const SdkConfig&, const SdkConfig&) = default;
};

}  // namespace reel
