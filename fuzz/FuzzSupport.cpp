/*
 * Switches the engine's log off on the first call; later calls change nothing.
 */
#include "fuzz/FuzzTarget.h"

#include "engine/base/Log.h"

namespace reel::fuzz {

void QuietLog() {
    static const bool once = [] {
        engine::Log::SetLevel(engine::LogLevel::Off);
        engine::Log::SetStderr(false);
        return true;
    }();
    (void)once;
}

}  // namespace reel::fuzz
