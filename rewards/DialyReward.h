#pragma once

#include <array>
#include <filesystem>

#include "engine/base/Clock.h"

namespace reel {

class DataManager;

// The seven-day sign-in calendar: what each day pays and when today's claim is open.
// The calendar moves one day per claim, never per calendar day, so missed days do not
// break it; a claim is keyed on the local calendar date.
struct DialyRewardConfig {
    std::array<int, 7> DiamondArray{10, 15, 20, 150, 25, 30, 250};

    // The packaged "config/signin.json"; the defaults above (with a log line) when it
    // is missing or damaged.
    static DialyRewardConfig Load(const std::filesystem::path& file);
};

// What the day offered pays (`rewarded`: the claims made in this cycle, 0..6).
enum class DialyGift { Diamonds, Avatar, Box4, Box7 };
DialyGift GiftOf(int rewarded, bool firstWeek);

// The home screen's check: after the seventh claim, a later day starts the next cycle
// (and ends the first week). True when today's claim is open. A stored date later
// than today (a clock moved back) keeps the claim closed until that date has passed.
bool DialyRewardOpen(DataManager& dm, engine::TimePoint now);

// Records one claim for today; false (recording nothing) when today's claim is not
// open, so a second press or a second dialog can never pay twice.
bool RecordDialyClaim(DataManager& dm, engine::TimePoint now);

}  // namespace reel
