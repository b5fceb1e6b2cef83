#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// The phase of the day; the numbers are fixed (they reach analytics and screens).
enum class ChallengeStatus : int {
    START = 0,       // Monday to Saturday, more than an hour before 08:00
    FIRST_WILL = 1,  // the last hour before round 1
    FIRST_ING = 2,   // 08:00 to 11:30: round 1 is open
    FIRST_DONE = 3,  // 11:30 until the last hour before 20:00
    NEXT_WILL = 4,   // the last hour before round 2
    NEXT_ING = 5,    // 20:00 to 23:30: round 2 is open
    NEXT_DONE = 6,   // 23:30 to midnight
    WEEK_DAY = 7,    // Sunday: no rounds; the weekly reward is claimed
};

// Which round is being played.
enum class ChallengeMode : int { None = 0, First = 1, Next = 2 };

// One entry of a ranking. The nickname is the entry's identity when lists are matched.
struct ChallengeRankPlayer {
    int Gender = 0;
    std::string Nick;
    int AvatarID = 0;
    int Rank = 0;  // 1-based after a ranking pass; 0 before any
    int Score = 0;
    bool IsMe = false;
    int Role = 0;  // 0 the player, 1 one of the ten steady rivals, 2 one of the twenty others

    friend bool operator==(const ChallengeRankPlayer&, const ChallengeRankPlayer&) = default;
};

using RankList = std::vector<ChallengeRankPlayer>;

// The stored form: a JSON array of objects with the fields above by name, in order.
std::string RankListToJson(const RankList& list);
// Nothing for empty text or text that is not such an array; records with a missing or
// mistyped field are skipped.
std::optional<RankList> RankListFromJson(std::string_view text);

}  // namespace reel
