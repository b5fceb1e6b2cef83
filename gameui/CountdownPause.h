#pragma once

namespace reel {

// Dialogs that cover play (the shop, the video offers) stop the question clock of the
// scene while they are open and start it again when they close. A scene without a
// clock is left alone.
void PauseCountdowns(bool pause);

}  // namespace reel
