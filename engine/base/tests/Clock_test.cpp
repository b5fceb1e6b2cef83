/*
 * Checks that ParseLocalIso, FormatLocalIso and WallClock agree on one strict local date format.
 * Accepted texts go through the parser and back through the formatter, refused ones must come with
 * a reason, and a pinned clock is advanced beyond the last year the parser takes. The fixture
 * switches the whole process to UTC around each test, so expected strings don't depend on the
 * machine.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace engine {
namespace {

// Local times are checked in UTC so that no clock change gets in the way.
class ClockTest : public ::testing::Test {
protected:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset makes the C library pick up the new zone.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) m_oldTz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // An empty optional means TZ was not set at all, which differs from an empty TZ, so it is
    // unset rather than restored as "".
    void TearDown() override {
        if (m_oldTz) ::setenv("TZ", m_oldTz->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> m_oldTz;
};

TEST_F(ClockTest, FullLocalDateTimesOfTheSupportedYearsParse) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    const Case cases[] = {
        {"2026-12-23T08:30:00", "2026-12-23T08:30:00"},
        {"2026-12-23 08:30:00", "2026-12-23T08:30:00"},
        {"2026-12-23T08:30", "2026-12-23T08:30:00"},
        {"1970-01-01T00:00:00", "1970-01-01T00:00:00"},
        {"2199-12-31T23:59:59", "2199-12-31T23:59:59"},
        {"2024-02-29T12:00:00", "2024-02-29T12:00:00"},
    };
    for (const Case& c : cases) {
        const auto t = ParseLocalIso(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(FormatLocalIso(*t), c.formatted) << c.text;
    }
}

TEST_F(ClockTest, AnythingElseIsRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"2300-01-01T00:00:00", "year 2300 is outside 1970 to 2199"},
        {"-999-01-01T00:00:00", "not a local date and time"},
        {"1969-12-31T23:59:59", "year 1969 is outside"},
        {"2200-01-01T00:00:00", "year 2200 is outside"},
        {"2026-12-23T08:30:00Z", "zone suffix ('Z')"},
        {"2026-12-23T08:30:00+01:00", "zone suffix ('+01:00')"},
        {"2026-12-23T08:30-05:00", "zone suffix"},
        {"2026-12-23T08:30:00.5", "unexpected '.5'"},
        {"2026-12-23T08:30:00junk", "unexpected 'junk'"},
        {"2026-12-23T08:30:00 ", "unexpected ' '"},
        {"2026-12-23", "not a local date and time"},
        {"2026-12-23T8:30:00", "not a local date and time"},
        {"02026-12-23T08:30:00", "not a local date and time"},
        {"2026-13-01T00:00:00", "no such date or time"},
        {"2026-02-29T00:00:00", "no such date"},
        {"2026-12-23T24:00:00", "no such date or time"},
        {"2026-12-23T23:59:60", "no such date or time"},
        {"", "not a local date and time"},
    };
    for (const Case& c : cases) {
        // A fresh string per case, so a reason left by an earlier case can't satisfy this one.
        std::string why;
        EXPECT_FALSE(ParseLocalIso(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.reasonPart), std::string::npos) << c.text << " -> " << why;
    }
}

TEST_F(ClockTest, APinnedClockNearTheEndOfTheRangeStillAdds) {
    WallClock clock;
    clock.Pin(*ParseLocalIso("2199-12-31T23:59:59"));
    clock.Advance(86400.0);
    // Only parsing is limited to 2199: adding a day gives a 2200 date that still formats.
    EXPECT_EQ(FormatLocalIso(clock.Now()), "2200-01-01T23:59:59");
    // A run that goes on for ever stops the clock fifty years on instead of wrapping.
    for (int i = 0; i < 30000; ++i) clock.Advance(86400.0);
    // 30000 days are about 82 years, so an unlimited clock would show about 2282 here.
    const int year = std::stoi(FormatLocalIso(clock.Now()).substr(0, 4));
    EXPECT_GE(year, 2249);
    EXPECT_LE(year, 2250);
}

}  // namespace
}  // namespace engine
