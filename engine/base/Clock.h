#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using TimePoint = std::chrono::system_clock::time_point;

// The years a local time may name: the clock's arithmetic is exact well beyond them.
inline constexpr int kMinClockYear = 1970;
inline constexpr int kMaxClockYear = 2199;

// Parses a full local date and time, "YYYY-MM-DDTHH:MM[:SS]" (also with a space instead
// of 'T'), of the years kMinClockYear to kMaxClockYear. Anything else is refused: other
// digit counts, trailing text, a zone suffix ("Z", "+01:00"), a day the month lacks, a
// time the local clock skips. On refusal `why` (when given) says what is wrong.
std::optional<TimePoint> ParseLocalIso(std::string_view text, std::string* why = nullptr);
// "YYYY-MM-DDTHH:MM:SS" in local time.
std::string FormatLocalIso(TimePoint t);
// The local calendar fields of t.
std::tm ToLocal(TimePoint t);
// Local midnight of the day that holds t.
TimePoint LocalMidnight(TimePoint t);

// The local wall clock. Normally it follows the system clock; once pinned (by
// --now, the automation driver or a test) it starts at the pinned time and then
// moves only with game time, so simulated runs see the same dates every time.
class WallClock {
public:
    TimePoint Now() const;
    void Pin(TimePoint t);
    bool Pinned() const { return m_pinned.has_value(); }
    // Called by the frame loop with each frame's duration.
    void Advance(double seconds);

private:
    std::optional<TimePoint> m_pinned;
    double m_pendingSeconds = 0.0;
};

}  // namespace engine
