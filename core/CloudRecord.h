#pragma once

#include <optional>
#include <string_view>

#include "services/SdkManager.h"

namespace engine {
class KeyValueStore;
}

namespace reel {

// How a synchronised player-data key is stored: a number (integers and flags) or text.
enum class SyncedKind { Number, Text };
// The kind of a key the setters mirror to the cloud; nothing for any other key.
std::optional<SyncedKind> SyncedKeyKind(std::string_view key);

// Writes a cloud record into the local store (not committed), by the same type rules
// as the local setters: a synchronised number key takes a 32-bit integer (or its
// digits as text), a text key takes text. A value of the wrong kind for a known key
// is refused and logged and the local value stays. Other keys (the record's own
// stamps) are kept as an integer when their text form is one, else as text; nested
// values are refused. Returns how many values were refused.
int ApplyCloudRecord(engine::KeyValueStore& store, const SdkManager::PlayerRecord& record);

}  // namespace reel
