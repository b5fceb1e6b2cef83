/*
 * Keeps the sign-in calendar as two stored values, the number of claims in the cycle and the date
 * of the last one. DialyRewardOpen must run before a claim that begins a new cycle, because only
 * it sets a full count back to zero. RecordDialyClaim then checks the date again and moves both
 * values on together.
 */
#include "rewards/DialyReward.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/CalendarDay.h"
#include "core/DataManager.h"
#include "engine/base/Log.h"

namespace reel {

namespace {

// The date of the last claim; none when never claimed or when the text is damaged.
std::optional<CalendarDay> LastClaim(const DataManager& dm) {
    const std::string text = dm.GetDialyRewardedTime();
    if (text.empty()) return std::nullopt;
    auto day = CalendarDay::Parse(text);
    if (!day) engine::LogWarning("DialyReward", "unreadable last claim date \"" + text + "\": taken as never claimed");
    return day;
}

// The date must be strictly later than the last claim, and a count of 7 is closed whatever the
// date.
bool OpenToday(const DataManager& dm, engine::TimePoint now) {
    if (dm.GetDialyRewarded() > 6) return false;
    const auto last = LastClaim(dm);
    return !last || CalendarDay::Of(now) > *last;
}

}  // namespace

DialyRewardConfig DialyRewardConfig::Load(const std::filesystem::path& file) {
    DialyRewardConfig config;
    std::ifstream in(file);
    // With exceptions switched off, a missing or malformed file gives a discarded value, which
    // fails the object test below instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const auto it = j.is_object() ? j.find("DiamondArray") : j.end();
    if (it == j.end() || !it->is_array() || it->size() != 7) {
        engine::LogWarning("DialyReward", "no seven-day \"DiamondArray\" in " + file.string() + ": built-in amounts");
        return config;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& v = (*it)[i];
        // A bad entry costs only its own day, which keeps the built-in amount.
        if (v.is_number_integer() && v.get<int>() > 0) config.DiamondArray[i] = v.get<int>();
        else engine::LogWarning("DialyReward", "day " + std::to_string(i + 1) + " amount is not a positive whole number");
    }
    return config;
}

// The count is of claims already made, so 1 means the second day is on offer, 3 the fourth and 6
// the seventh.
DialyGift GiftOf(int rewarded, bool firstWeek) {
    if (rewarded == 1 && firstWeek) return DialyGift::Avatar;
    if (rewarded == 3) return DialyGift::Box4;
    if (rewarded == 6) return DialyGift::Box7;
    return DialyGift::Diamonds;
}

bool DialyRewardOpen(DataManager& dm, engine::TimePoint now) {
    const auto last = LastClaim(dm);
    if (last && dm.GetDialyRewarded() >= 7 && CalendarDay::Of(now) > *last) {
        // A new cycle; the store's setter ends the first week when given true.
        dm.SetIsFirstWeek(true);
        dm.SetDialyRewarded(0);
    }
    return OpenToday(dm, now);
}

// Claiming with a count of 2 stores 3 and today's date, so a second call on the same day is
// refused.
bool RecordDialyClaim(DataManager& dm, engine::TimePoint now) {
    if (!OpenToday(dm, now)) {
        engine::LogWarning("DialyReward", "a claim while today's sign-in is closed: ignored");
        return false;
    }
    dm.SetDialyRewarded(dm.GetDialyRewarded() + 1);
    dm.SetDialyRewardedTime(CalendarDay::Of(now).Text());
    return true;
}

}  // namespace reel
