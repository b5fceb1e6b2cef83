#pragma once

#include <cmath>
#include <optional>

namespace reel {

// One frame of a whole-second countdown shown rounded up (9.3 s left shows 10): takes
// dt off leftTime and, when the whole second changed, records it in showTime and
// returns the number to show. The caller ends the countdown when leftTime reaches 0
// and then shows showTime itself.
inline std::optional<int> StepCountdown(float& leftTime, int& showTime, double dt) {
    leftTime -= static_cast<float>(dt);
    const int whole = static_cast<int>(std::trunc(leftTime));
    if (whole == showTime) return std::nullopt;
    showTime = whole;
    return showTime + 1;
}

}  // namespace reel
