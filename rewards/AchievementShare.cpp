/*
 * Builds the share address from the player's share id, or from id 1 without a DataManager, and
 * passes sharing and its answer to SdkManager.
 */
#include "rewards/AchievementShare.h"

#include "core/DataManager.h"
#include "services/SdkManager.h"

namespace reel {

std::string AchievementShareLink() {
    const int id = DataManager::instance ? DataManager::instance->GetShareId() : 1;
    return SdkManager::Instance().GetShareLink(std::to_string(id));
}

void ShareAchievementLink(const std::string& url, std::function<void(bool)> done) {
    SdkManager::Instance().FBShareLink(url, std::move(done));
}

}  // namespace reel
