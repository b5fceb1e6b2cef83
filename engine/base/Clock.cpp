/*
 * Converts between local date text and time points using the C library's zone rules, and keeps a
 * wall clock that can be pinned. Parsing goes from shape to ranges to a round trip through mktime,
 * and the first failure leaves through Refuse with a reason. A pinned WallClock returns the pinned
 * time plus the seconds gathered by Advance, so it stands still unless the frame loop feeds it.
 */
#include "engine/base/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace engine {

namespace {

// Reads exactly `digits` decimal digits at pos.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // pos and out change only once all digits have been read, so a failed read consumes nothing.
    pos += digits;
    out = v;
    return true;
}

// A mismatch leaves pos alone, which lets the caller try an alternative, such as a space after
// 'T', or go on without the optional seconds.
bool ReadChar(std::string_view text, std::size_t& pos, char wanted) {
    if (pos >= text.size() || text[pos] != wanted) return false;
    ++pos;
    return true;
}

std::optional<TimePoint> Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<TimePoint> ParseLocalIso(std::string_view text, std::string* why) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::size_t pos = 0;
    const bool shape = ReadDigits(text, pos, 4, y) && ReadChar(text, pos, '-') && ReadDigits(text, pos, 2, mo) &&
                       ReadChar(text, pos, '-') && ReadDigits(text, pos, 2, d) &&
                       (ReadChar(text, pos, 'T') || ReadChar(text, pos, ' ')) && ReadDigits(text, pos, 2, h) &&
                       ReadChar(text, pos, ':') && ReadDigits(text, pos, 2, mi) &&
                       (!ReadChar(text, pos, ':') || ReadDigits(text, pos, 2, s));
    if (!shape) return Refuse(why, "not a local date and time like 2026-12-23T08:30:00");
    if (pos != text.size()) {
        const std::string_view tail = text.substr(pos);
        // The tail cannot be empty here, so front() is valid.
        if (tail == "Z" || tail.front() == '+' || tail.front() == '-')
            return Refuse(why, "a zone suffix ('" + std::string(tail) + "') is not taken; give the local time");
        return Refuse(why, "unexpected '" + std::string(tail) + "' after the time");
    }
    if (y < kMinClockYear || y > kMaxClockYear)
        return Refuse(why, "year " + std::to_string(y) + " is outside " + std::to_string(kMinClockYear) + " to " +
                               std::to_string(kMaxClockYear));
    // Day 31 passes for every month at this point; the comparison after mktime catches the short
    // ones.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return Refuse(why, "no such date or time");
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 makes mktime work out itself whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // -1 is also one second before 1970 UTC, which the years allowed reach only east of UTC.
    if (t == static_cast<std::time_t>(-1)) return Refuse(why, "before 1970-01-01T00:00:00 UTC");
    // mktime normalises 31 February into March and a skipped hour into the next; refuse both.
    if (tm.tm_mday != d || tm.tm_mon != mo - 1) return Refuse(why, "no such date");
    // Where clocks jump from 02:00 to 03:00, 02:30 does not exist and mktime hands back a
    // different hour.
    if (tm.tm_hour != h || tm.tm_min != mi) return Refuse(why, "that local time is skipped by a clock change");
    // Catches the other negative values: 1970-01-01T00:00 in a zone one hour east of UTC is -3600.
    if (t < 0) return Refuse(why, "before 1970-01-01T00:00:00 UTC");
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
    // Midnight can lie on the other side of a clock change from t, so t's own daylight saving flag
    // must not be reused.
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
    // Time gathered since an earlier pin is dropped, so Now() starts at exactly t.
    m_pendingSeconds = 0.0;
}

void WallClock::Advance(double seconds) {
    // Fifty years past the latest time that can be pinned stays well inside the clock's
    // 64-bit nanoseconds (year 2262), however long a run goes on.
    constexpr double kMaxPendingSeconds = 50.0 * 365.25 * 86400.0;
    // Unpinned, zero, negative, infinite and NaN steps are ignored, so a pinned clock never runs
    // backwards through Advance.
    if (m_pinned && std::isfinite(seconds) && seconds > 0)
        m_pendingSeconds = std::min(m_pendingSeconds + seconds, kMaxPendingSeconds);
}

}  // namespace engine
