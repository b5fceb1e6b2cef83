#include "engine/base/Clock.h"

#include <cstdio>

namespace engine {

std::optional<TimePoint> ParseLocalIso(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    std::string buf(text);
    int n = std::sscanf(buf.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    if (n < 6 || (sep != 'T' && sep != ' ')) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime normalises 31 February into March; refuse such dates.
    if (tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

std::tm ToLocal(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return local;
}

std::string FormatLocalIso(TimePoint t) {
    const std::tm l = ToLocal(t);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday,
                  l.tm_hour, l.tm_min, l.tm_sec);
    return buf;
}

TimePoint LocalMidnight(TimePoint t) {
    std::tm l = ToLocal(t);
    l.tm_hour = 0;
    l.tm_min = 0;
    l.tm_sec = 0;
    l.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&l));
}

TimePoint WallClock::Now() const {
    if (!m_pinned) return std::chrono::system_clock::now();
    // Rounded, not truncated: 120 frames of 1/60 s sum to a hair under 2 s in floating point.
    return *m_pinned + std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(m_pendingSeconds));
}

void WallClock::Pin(TimePoint t) {
    m_pinned = t;
    m_pendingSeconds = 0.0;
}

void WallClock::Advance(double seconds) {
    if (m_pinned) m_pendingSeconds += seconds;
}

}  // namespace engine
