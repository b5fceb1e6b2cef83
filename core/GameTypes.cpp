/*
 * Maps item ids and video placement numbers to their names, with an empty result for numbers it
 * does not know.
 */
#include "core/GameTypes.h"

#include <array>

namespace reel {

std::string_view PropTypeName(int type) {
    switch (static_cast<PropType>(type)) {
        case PropType::Time: return "Time";
        case PropType::Hint: return "Hint";
        case PropType::PassLevel: return "PassLevel";
        case PropType::Delete: return "Delete";
        case PropType::Diamond: return "Diamond";
    }
    return {};
}

std::string VideoPlacement(int type) {
    // The position is the VideoType value, so the order matters: 3 picks "levelbox" and 11 picks
    // "Props_ads".
    static constexpr std::array<const char*, 12> kPlacements = {
        "shopback", "props",  "freecoins", "levelbox",  "daily_reward", "passlevel",
        "life",     "downpic", "challenge", "getlife",  "wheel",        "Props_ads",
    };
    if (type < 0 || type >= static_cast<int>(kPlacements.size())) return {};
    return kPlacements[static_cast<std::size_t>(type)];
}

}  // namespace reel
