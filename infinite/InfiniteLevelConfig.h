#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// One true-or-false statement of the infinite bank.
struct InfiniteLevelItem {
    int ID = 0;
    std::string Tips;    // the statement shown
    std::string Answer;  // true exactly when it reads "TRUE"
    int Difficult = 0;

    bool IsTrue() const { return Answer == "TRUE"; }
};

// The statements of one difficulty, sorted by ID.
struct InfiniteLevelDifficult {
    int Difficult = 0;
    std::vector<InfiniteLevelItem> LevelList;
};

// A language's bank: one entry per difficulty, 1 to 5 in that order.
struct InfiniteLevelConfig {
    std::vector<InfiniteLevelDifficult> LevelDifficultList;

    std::size_t StatementCount() const;
};

// Reads {"LevelDifficultList": [{"Difficult": 1, "LevelList": [...]}, ...]}. A record that
// cannot be used (wrong type, missing field, a Difficult outside its entry) is dropped
// with a log line; text that is not JSON gives an empty bank. `source` names the input
// in the log lines.
InfiniteLevelConfig ParseInfiniteLevelConfig(std::string_view text, const std::string& source);

// The packaged bank "<assets>/config/<name>.json"; empty (logged) when missing or damaged.
InfiniteLevelConfig LoadInfiniteLevelConfig(const std::filesystem::path& assetsDir, const std::string& name);

}  // namespace reel
