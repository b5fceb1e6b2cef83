/*
 * Stops or resumes the level countdown, if one exists.
 */
#include "services/screens/CountdownPause.h"

#include "level/TimeCount.h"

namespace reel {

void PauseCountdowns(bool pause) {
    if (TimeCount::instance) TimeCount::instance->m_bRunning = !pause;
}

}  // namespace reel
