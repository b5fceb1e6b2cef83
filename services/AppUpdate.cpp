/*
 * Decides from a JSON configuration text whether the player gets no update notice, a forced one or
 * an optional one. The forced check comes first and leaves the store untouched. Optional notices
 * are rationed by two stored entries, the day of the last notice and the count for that day.
 */
#include "services/AppUpdate.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "services/VersionNumber.h"

namespace reel {

namespace {

constexpr const char* kTag = "SdkManager AppUpdateStatus";

// A missing member or one of another type, such as the text "true", counts as false.
bool BoolMember(const nlohmann::json& o, const char* name) {
    const auto it = o.find(name);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

AppUpdateNotice AppUpdateStatusOf(std::string_view configText, std::string_view appVersion, const std::string& today,
                                  engine::KeyValueStore& store) {
    if (configText.empty()) return AppUpdateNotice::None;
    // With exceptions off, broken JSON gives a discarded value, which the object check below
    // catches.
    const nlohmann::json cfg = nlohmann::json::parse(configText, nullptr, false);
    if (!cfg.is_object()) {
        engine::LogWarning(kTag, "APP_CFG_UPDATE is not a JSON object; no notice");
        return AppUpdateNotice::None;
    }
    if (!BoolMember(cfg, "NeedUpdate")) return AppUpdateNotice::None;

    if (BoolMember(cfg, "IsForced")) {
        const auto forced = cfg.find("ForcedVer");
        const std::string forcedVer = forced != cfg.end() && forced->is_string() ? forced->get<std::string>() : "";
        const auto order = CompareVersions(forcedVer, appVersion, kTag);
        // An equal version is forced too; without a comparison result the optional path decides.
        if (order && *order >= 0) return AppUpdateNotice::Forced;
    }

    std::int64_t limit = 0;
    if (const auto d = cfg.find("DayLimited"); d != cfg.end() && d->is_number_integer()) limit = d->get<std::int64_t>();
    // A negative limit means no rationing, so nothing is stored.
    if (limit < 0) return AppUpdateNotice::Optional;
    if (limit == 0) limit = 1;

    if (store.GetString(kAppUpdateTipKey) == today) {
        // With a limit of 3, the day's first call stores 1, the next two store 2 and 3, and the
        // fourth gets None.
        const int shown = store.GetInt(kAppUpdateTipNumKey, 1);
        if (shown >= limit) return AppUpdateNotice::None;
        store.SetInt(kAppUpdateTipNumKey, shown == INT_MAX ? shown : shown + 1);
    } else {
        store.SetString(kAppUpdateTipKey, today);
        store.SetInt(kAppUpdateTipNumKey, 1);
    }
    store.Commit();
    return AppUpdateNotice::Optional;
}

}  // namespace reel
