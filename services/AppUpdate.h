#pragma once

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace reel {

// What the app-update check tells the home screen.
enum class AppUpdateNotice { None = 0, Optional = 1, Forced = 2 };

// The check over the remote "APP_CFG_UPDATE" text ({"NeedUpdate", "IsForced",
// "ForcedVer", "DayLimited"}): forced while the installed version is at or below
// "ForcedVer"; otherwise an optional notice at most "DayLimited" times per calendar
// day (0 counts as 1, below 0 every time), counted in the store under
// "KEY_APP_UPDATE_TIP" (the day, yyyyMMdd) and "KEY_APP_UPDATE_TIP_NUM". A text that
// is not such an object gives no notice; a version that is not four decimal parts is
// not ranked, so it never forces (both logged).
AppUpdateNotice AppUpdateStatusOf(std::string_view configText, std::string_view appVersion, const std::string& today,
                                  engine::KeyValueStore& store);

inline constexpr const char* kAppUpdateTipKey = "KEY_APP_UPDATE_TIP";
inline constexpr const char* kAppUpdateTipNumKey = "KEY_APP_UPDATE_TIP_NUM";

}  // namespace reel
