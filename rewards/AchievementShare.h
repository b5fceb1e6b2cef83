#pragma once

#include <functional>
#include <string>

namespace reel {

// The address shared for the player's progress: the services' share page for the
// player's share id (empty without a web host).
std::string AchievementShareLink();

// Shares `url` through the services hub (the link opens in the desktop's browser);
// done(true) once it went out.
void ShareAchievementLink(const std::string& url, std::function<void(bool)> done);

}  // namespace reel
