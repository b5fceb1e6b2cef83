#pragma once

namespace reel::infinite {

// The numbers of a run that do not depend on the screen.
inline constexpr float kBarSeconds = 10;      // the bar when full
inline constexpr int kHearts = 3;             // hearts at the start of a run
inline constexpr float kWrongSeconds = 2;     // a wrong answer takes this off the bar
inline constexpr float kAddTimeSeconds = 5;   // the add-time aid
inline constexpr int kMinDiamonds = 2;        // a question pays 2 to 5 diamonds
inline constexpr int kMaxDiamonds = 5;
inline constexpr double kOfferSeconds = 5;    // the extra-heart offer waits this long

// Points for a right answer that makes a streak of `streak` (1 for the first): 30, 40, 50 ...
constexpr int StreakPoints(int streak) { return streak < 1 ? 0 : 30 + 10 * (streak - 1); }

// Seconds a right answer adds for a streak of `streak`: 1, 2, 4, 8, 16. From 5 on the bar is
// full whatever is left, so the doubling stops there instead of overflowing.
constexpr float StreakSeconds(int streak) {
    if (streak < 1) return 0;
    return static_cast<float>(1 << (streak < 5 ? streak - 1 : 4));
}

}  // namespace reel::infinite
