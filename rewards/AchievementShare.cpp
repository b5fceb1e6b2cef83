#include "rewards/AchievementShare.h"

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "services/SdkManager.h"

namespace reel {

std::string AchievementShareLink() {
    const SdkManager& sdk = SdkManager::Instance();
    if (sdk.WebCfgUrl().empty()) return {};
    const int id = DataManager::instance ? DataManager::instance->GetShareId() : 1;
    const std::string path = sdk.AppTxt().empty() ? sdk.DefaultShareLink() : sdk.AppTxt() + "/" + std::to_string(id) + ".html";
    return sdk.WebCfgUrl() + "/" + path;
}

bool OpenShareLink(const std::string& url) {
    if (url.empty()) {
        engine::LogWarning("AchievementPanel", "no share address is configured");
        return false;
    }
    // The link goes to the player's browser: nothing is posted on the player's behalf.
    return engine::Engine::Instance().GetHost().OpenUrl(url);
}

}  // namespace reel
