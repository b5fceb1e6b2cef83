#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/content/Validator.h"

namespace reel {

inline constexpr int kDifficulties = 5;
// A run climbs through every difficulty and then sweeps up and down, using one up before
// moving on; this many per difficulty keep a long run from repeating early.
inline constexpr int kMinStatements = 30;

// One true-or-false statement of the infinite bank.
struct InfiniteStatement {
    int ID = 0;
    std::string Tips;
    std::string Answer;  // "TRUE" or "FALSE"
    int Difficult = 0;
};

struct InfiniteValidation {
    std::vector<Problem> problems;
    // The statements by difficulty (index 0 holds difficulty 1); only complete without problems.
    std::array<std::vector<InfiniteStatement>, kDifficulties> bank;
    bool Ok() const { return problems.empty(); }
};

// Checks the infinite bank, {"LevelDifficultList": [{"Difficult": 1, "LevelList": [...]}, ...]}:
// five entries in the order 1 to 5, each with at least kMinStatements statements whose
// Difficult is the entry's, Answer "TRUE" or "FALSE", Tips not empty; IDs consecutive within
// a difficulty (a run draws every number from the first ID to the last) and unique over
// the bank; no statement twice.
InfiniteValidation ValidateInfinite(const SourceFile& source);

// The bank as the game reads it, in the same shape, compact.
std::string MakeInfiniteJson(const std::array<std::vector<InfiniteStatement>, kDifficulties>& bank);

}  // namespace reel
