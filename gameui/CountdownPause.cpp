#include "gameui/CountdownPause.h"

#include "core/EnumEventSystem.h"

namespace reel {

// The scene that owns a clock listens for the pause event; the covering dialogs need
// not know which scene that is.
void PauseCountdowns(bool pause) { EnumEventSystem::SendEvent(EnumEvent::PlayPause, pause ? 1 : 0); }

}  // namespace reel
