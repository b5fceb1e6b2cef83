#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"

namespace reel {

// A local calendar date. Daily cycles compare these rather than time spans, so that a
// day is a day across daylight-saving changes and a clock moved back never makes
// "yesterday" look new.
struct CalendarDay {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    // The local date that holds t.
    static CalendarDay Of(engine::TimePoint t);
    // The stored form: local midnight as "YYYY-MM-DDT00:00:00" (any local date-time the
    // clock's parser takes is read as the date it falls on). Nothing for other text.
    static std::optional<CalendarDay> Parse(std::string_view text);
    std::string Text() const;

    // Days since 1970-01-01 of the proleptic Gregorian calendar.
    int Number() const;
    // Sunday 0, Monday 1, ..., Saturday 6.
    int Weekday() const;

    friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

// Whole days from `from` to `to` (negative when `to` is earlier).
inline int DaysBetween(const CalendarDay& from, const CalendarDay& to) { return to.Number() - from.Number(); }

}  // namespace reel
