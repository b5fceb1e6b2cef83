#pragma once

#include <string>

namespace reel {

// The address shared for the player's progress: the services' share page for the
// player's share id.
std::string AchievementShareLink();

// Opens `url` with the desktop's handler; false when it was refused or nothing opened.
bool OpenShareLink(const std::string& url);

}  // namespace reel
