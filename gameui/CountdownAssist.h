#pragma once

namespace reel {

// More time per question on the main ladder for players who read or move slowly. The
// challenge keeps the plain time: its rankings compare players.
inline constexpr float kCountdownAssistFactor = 1.5f;

bool CountdownAssistOn();  // "CountdownAssist", 0
void SetCountdownAssist(bool on);
// The question time of the main ladder with the switch applied.
float AssistedDeadline(float deadline);

}  // namespace reel
