#pragma once

#include <string_view>

namespace engine {

// Named easing curves. In* starts slow, Out* ends slow, InOut* does both.
// Back overshoots past the ends, Elastic springs around them, Bounce settles
// on the end like a dropped ball (it stays inside 0..1).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased progress for t in [0, 1] (t is clamped). The ends are exact: 0 gives 0
// and 1 gives 1 for every curve, so a finished tween lands on its end value.
float ApplyEase(Ease ease, float t);

// "Linear", "OutBack", "InOutSine", ... (letter case is ignored). False on any other
// text, leaving `out` as it was.
bool ParseEase(std::string_view name, Ease& out);

// The name ParseEase accepts for `ease`, e.g. "OutBack".
std::string_view EaseName(Ease ease);

}  // namespace engine
