/*
 * Clears the shared host pointer when the host it names is destroyed.
 */
#include "level/BoardHost.h"

namespace reel {

BoardHost* BoardHost::instance = nullptr;

BoardHost::~BoardHost() {
    if (instance == this) instance = nullptr;
}

}  // namespace reel
