/*
 * Stores the longer-time switch as 0 or 1 in the engine's key-value store and stretches a deadline
 * while it is on; without an engine it reads as off and setting it does nothing.
 */
#include "gameui/CountdownAssist.h"

#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {
constexpr const char* kKey = "CountdownAssist";
}

bool CountdownAssistOn() {
    return engine::Engine::HasInstance() && engine::Engine::Instance().Store().GetInt(kKey, 0) == 1;
}

void SetCountdownAssist(bool on) {
    if (!engine::Engine::HasInstance()) return;
    engine::KeyValueStore& store = engine::Engine::Instance().Store();
    store.SetInt(kKey, on ? 1 : 0);
    store.Commit();
}

// A deadline of 20 becomes 30 with the switch on.
float AssistedDeadline(float deadline) { return CountdownAssistOn() ? deadline * kCountdownAssistFactor : deadline; }

}  // namespace reel
