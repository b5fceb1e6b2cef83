/*
 * Turns a moment into the phase of the challenge day and into countdown figures. Everything is
 * computed from the given time in the local zone, with no stored state, so the same moment and
 * zone give the same answer.
 */
#include "challenge/ChallengeSchedule.h"

#include <algorithm>
#include <chrono>

namespace reel {

namespace {

// Local wall-clock seconds since midnight, with the fraction of the current second.
double SecondOfDay(engine::TimePoint now) {
    const std::tm local = engine::ToLocal(now);
    const auto sinceEpoch = now.time_since_epoch();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    double fraction = std::chrono::duration<double>(sinceEpoch - whole).count();
    if (fraction < 0) fraction += 1.0;  // times before 1970 round toward the past
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace

int WholeSecondsUntil(engine::TimePoint now, int secondOfDay) {
    return static_cast<int>(static_cast<double>(secondOfDay) - SecondOfDay(now));
}

// Hours appear only when there are some: 3725 gives 62 minutes, then 1 hour and 2 minutes, so
// "01:02:05".
std::string FormatToTime(int seconds) {
    seconds = std::max(seconds, 0);
    const auto two = [](int n) { return (n <= 9 ? "0" : "") + std::to_string(n); };
    int minutes = seconds / 60;
    const int hours = minutes / 60;
    if (hours > 0) minutes %= 60;
    if (hours > 0) return two(hours) + ":" + two(minutes) + ":" + two(seconds % 60);
    return two(minutes) + ":" + two(seconds % 60);
}

ChallengeStatus ChallengeStatusAt(engine::TimePoint now) {
    // Sunday is decided before any window is looked at, since the round times do not apply to it.
    if (engine::ToLocal(now).tm_wday == 0) return ChallengeStatus::WEEK_DAY;
    // The tests run in order of time, so each one may assume that the earlier limits have passed.
    // The "soon" limit compares whole seconds: at 06:59:59.5 the 3600.5 seconds left truncate to
    // 3600, which already counts as FIRST_WILL.
    const double t = SecondOfDay(now);
    if (t < kFirstOpens)
        return WholeSecondsUntil(now, kFirstOpens) > kWillSeconds ? ChallengeStatus::START : ChallengeStatus::FIRST_WILL;
    if (t < kFirstCloses) return ChallengeStatus::FIRST_ING;
    if (t < kNextOpens)
        return WholeSecondsUntil(now, kNextOpens) > kWillSeconds ? ChallengeStatus::FIRST_DONE
                                                                 : ChallengeStatus::NEXT_WILL;
    if (t < kNextCloses) return ChallengeStatus::NEXT_ING;
    return ChallengeStatus::NEXT_DONE;
}

}  // namespace reel
