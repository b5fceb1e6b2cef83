#pragma once

#include <string>

namespace reel {

// The emoji an item shows on reward screens. Time items are removals where the
// language has no infinite mode, as the grant makes them.
std::string ItemEmoji(int itemId);

}  // namespace reel
