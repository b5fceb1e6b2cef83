/*
 * Converts clock times and stored text to local dates, and dates to day numbers that can be
 * subtracted.
 */
#include "core/CalendarDay.h"

#include <cstdio>

namespace reel {

CalendarDay CalendarDay::Of(engine::TimePoint t) {
    const std::tm local = engine::ToLocal(t);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<CalendarDay> CalendarDay::Parse(std::string_view text) {
    const auto t = engine::ParseLocalIso(text);
    if (!t) return std::nullopt;
    return Of(*t);
}

std::string CalendarDay::Text() const {
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT00:00:00", year, month, day);
    return out;
}

int CalendarDay::Number() const {
    // Days from civil: March-based years so that the leap day ends a year.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    // For 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, which gives day 0.
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int CalendarDay::Weekday() const {
    // 1970-01-01 was a Thursday (4).
    const int n = Number();
    // Adding 7 keeps days before 1970 positive: -1 gives 10 % 7 = 3, a Wednesday.
    return ((n % 7) + 7 + 4) % 7;
}

}  // namespace reel
