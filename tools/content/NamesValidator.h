#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/content/Validator.h"

namespace reel {

// The challenge names thirty generated rivals, each a name of its own.
inline constexpr int kMinNames = 30;
// A new player's nickname: a rival of that name would be taken for the player.
inline constexpr const char* kNewPlayerNick = "You";

// One language's names, {"BoyNameList": [...], "GirlNameList": [...]}, under its asset name
// ("names_en", the file name without .json).
struct NameList {
    std::string asset;
    std::vector<std::string> BoyNameList;
    std::vector<std::string> GirlNameList;
};

struct NamesValidation {
    std::vector<Problem> problems;
    std::vector<NameList> lists;  // the readable files, in file name order
    bool Ok() const { return problems.empty(); }
};

// Checks the name lists of the names folder: files named names_<code>.json, both lists
// present and of strings, no name empty, twice in a file (case and outer spaces ignored)
// or the new player's nickname. `needFull` maps the asset names of the languages that
// need at least kMinNames names in all to the language's name, e.g. {"names_en": "English"}.
NamesValidation ValidateNames(const std::vector<SourceFile>& files, const std::map<std::string, std::string>& needFull);

// A list as the game reads it, compact.
std::string MakeNamesJson(const NameList& list);

}  // namespace reel
