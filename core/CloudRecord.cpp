/*
 * Copies a record of JSON values into the local key-value store, deciding for each key whether to
 * write an integer or text. Known keys get their kind from a fixed table, other keys are judged by
 * their value, and Int32Of does the number reading for both. A refused value is logged and counted
 * without stopping the loop, so the rest of the record is still applied.
 */
#include "core/CloudRecord.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {

constexpr const char* kTag = "CloudRecord";

// Built on the first call and shared afterwards. The keys are views of string literals, which last
// as long as the program. Lookup is exact, so a key must be spelled here just as it is in the
// record; otherwise its value is stored by its looks instead of its kind.
const std::unordered_map<std::string_view, SyncedKind>& Kinds() {
    using K = SyncedKind;
    static const std::unordered_map<std::string_view, SyncedKind> kinds = {
        // Player data store
        {"Diamond", K::Number}, {"PropTime", K::Number}, {"PropHint", K::Number}, {"PropDeleteAnswer", K::Number},
        {"EnglishCurrentChapter", K::Number}, {"EnglishCurrentLevel", K::Number}, {"EnglishCurrentOrder", K::Number},
        {"PicPieces", K::Number}, {"DialyRewarded", K::Number}, {"DialyRewardedTime", K::Number},
        {"LastHomeInterstitialTime", K::Number}, {"FacebookGoldReceived", K::Number}, {"SP_GuideNormal", K::Number},
        {"SP_GuideNormalStep", K::Number}, {"SP_GuideChallenge", K::Number}, {"SP_GuideChallengeStep", K::Number},
        {"diamondfreedialogisshow", K::Number}, {"playgamefirstweek", K::Number}, {"dialyrewardheadiconisget", K::Number},
        // Challenge
        {"CE_CurrentFirst", K::Number}, {"CE_CurrentNext", K::Number}, {"CE_CurrentHeart", K::Number},
        {"CE_CurrentWeek", K::Number}, {"CE_DayRankGot", K::Number}, {"CE_WeekRankGot", K::Number},
        {"CE_ConstPlayers", K::Text}, {"CE_RandomPlayers", K::Text}, {"CE_ResetCycle", K::Text},
        // Daily tasks
        {"Task_CurrentTaskID", K::Number}, {"Task_CurrentTaskData", K::Number}, {"Task_CurrentExtraID", K::Number},
        {"Task_CurrentExtraData", K::Number}, {"Task_CurrentExtraStatus", K::Number}, {"Task_CurrentGiftLevel", K::Number},
        {"Task_CurrentGiftStatus", K::Number}, {"Task_CurrentStar", K::Number}, {"Task_WillGotGiftLevel", K::Number},
        {"Task_CurrentTaskDataContent", K::Text}, {"Task_CurrentTaskStatus", K::Text}, {"Task_GiftCycle", K::Text},
        // Achievements and profile
        {"CurrentAmAvatorID", K::Number}, {"CurrentNickName", K::Text}, {"CurrentAmShareData", K::Text},
        // Language
        {"CurrentCountry", K::Number},
    };
    return kinds;
}

std::optional<int> Int32Of(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        // Unsigned values above the signed range are capped before conversion. Otherwise
        // 18446744073709551615 could turn into -1 and pass the range test; capped, it is still too
        // large and gives nothing.
        const std::int64_t n = value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX
                                   ? INT64_MAX
                                   : value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be the number: "-7" is accepted, while "12a", " 12" and digits
        // beyond 32 bits are not.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
    }
    return std::nullopt;
}

}  // namespace

std::optional<SyncedKind> SyncedKeyKind(std::string_view key) {
    const auto it = Kinds().find(key);
    if (it == Kinds().end()) return std::nullopt;
    return it->second;
}

int ApplyCloudRecord(engine::KeyValueStore& store, const SdkManager::PlayerRecord& record) {
    int refused = 0;
    auto refuse = [&](const std::string& key, const char* why) {
        engine::LogWarning(kTag, "cloud value of " + key + " refused: " + why);
        ++refused;
    };
    for (const auto& [key, value] : record) {
        const std::optional<SyncedKind> kind = SyncedKeyKind(key);
        // An unknown key has an empty kind, which equals neither Number nor Text, so it falls
        // through to the branches that go by the value.
        if (kind == SyncedKind::Number) {
            if (const std::optional<int> n = Int32Of(value)) store.SetInt(key, *n);
            else refuse(key, "not a 32-bit whole number");
        } else if (kind == SyncedKind::Text) {
            // No conversion here: the number 5 for a text key is refused, not stored as "5".
            if (value.is_string()) store.SetString(key, value.get<std::string>());
            else refuse(key, "not text");
        } else if (value.is_object() || value.is_array() || value.is_null()) {
            refuse(key, "not a plain value");
        } else if (const std::optional<int> n = Int32Of(value)) {
            store.SetInt(key, *n);
        } else {
            // Reached by ordinary text, fractions and integers beyond 32 bits, so 4000000000 is
            // kept as "4000000000". Strings are read directly because dump would add quotes.
            store.SetString(key, value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
    return refused;
}

}  // namespace reel
