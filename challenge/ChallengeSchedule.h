#pragma once

#include <string>

#include "challenge/ChallengeTypes.h"
#include "engine/base/Clock.h"

namespace reel {

// The round windows, as local wall-clock times of day in seconds.
inline constexpr int kFirstOpens = 8 * 3600;        // 08:00
inline constexpr int kFirstCloses = 11 * 3600 + 1800;  // 11:30
inline constexpr int kNextOpens = 20 * 3600;        // 20:00
inline constexpr int kNextCloses = 23 * 3600 + 1800;   // 23:30
// The "soon" phases begin this many whole seconds before a round opens.
inline constexpr int kWillSeconds = 3600;

// Wall-clock seconds from now to the given time of day today, truncated toward zero;
// negative once it has passed.
int WholeSecondsUntil(engine::TimePoint now, int secondOfDay);

// "mm:ss", or "hh:mm:ss" from one hour: 180 → "03:00", 3600 → "01:00:00". Negative
// spans read as zero.
std::string FormatToTime(int seconds);

// The phase of the day at `now` (local time): Sunday is WEEK_DAY; on other days the
// windows above decide, each start inclusive.
ChallengeStatus ChallengeStatusAt(engine::TimePoint now);

}  // namespace reel
