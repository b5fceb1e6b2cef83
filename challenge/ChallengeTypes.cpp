/*
 * Writes a ranking to JSON text and reads it back. The two functions must agree on field names and
 * types, because the reader drops a record that lacks any of them.
 */
#include "challenge/ChallengeTypes.h"

#include <nlohmann/json.hpp>

namespace reel {

using nlohmann::ordered_json;

std::string RankListToJson(const RankList& list) {
    // The ordered variant keeps the fields in the order they are written below; an empty list
    // gives "[]".
    ordered_json out = ordered_json::array();
    for (const ChallengeRankPlayer& p : list) {
        out.push_back({{"Gender", p.Gender},
                       {"Nick", p.Nick},
                       {"AvatarID", p.AvatarID},
                       {"Rank", p.Rank},
                       {"Score", p.Score},
                       {"IsMe", p.IsMe},
                       {"Role", p.Role}});
    }
    return out.dump();
}

std::optional<RankList> RankListFromJson(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // With exceptions turned off, broken text yields a discarded value, which then fails the array
    // test.
    const ordered_json in = ordered_json::parse(text, nullptr, false);
    if (!in.is_array()) return std::nullopt;
    RankList list;
    for (const ordered_json& r : in) {
        if (!r.is_object()) continue;
        // Accepts whole numbers only: 5 passes, while 5.0 or "5" makes the caller skip the record.
        auto integer = [&r](const char* name, int& out) {
            const auto it = r.find(name);
            if (it == r.end() || !it->is_number_integer()) return false;
            out = it->get<int>();
            return true;
        };
        ChallengeRankPlayer p;
        const auto nick = r.find("Nick");
        const auto isMe = r.find("IsMe");
        if (nick == r.end() || !nick->is_string() || isMe == r.end() || !isMe->is_boolean()) continue;
        if (!integer("Gender", p.Gender) || !integer("AvatarID", p.AvatarID) || !integer("Rank", p.Rank) ||
            !integer("Score", p.Score) || !integer("Role", p.Role))
            continue;
        p.Nick = nick->get<std::string>();
        p.IsMe = isMe->get<bool>();
        list.push_back(std::move(p));
    }
    // An array whose records were all skipped gives an empty list, which is not the same as
    // nothing.
    return list;
}

}  // namespace reel
