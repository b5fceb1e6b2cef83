#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/LevelConfig.h"

// The rules every level catalogue keeps, whoever made it: the content tool checks the
// authored files with them, and the game checks a downloaded catalogue with them before
// it replaces the packaged one. The game relies on each of them (three questions a
// level, four levels a chapter, 2 to 4 answers, picture names that are file names).
namespace reel::catalogue {

inline constexpr int kLevelsPerChapter = 4;
inline constexpr int kOrdersPerLevel = 3;
inline constexpr int kMinAnswers = 2;
inline constexpr int kMaxAnswers = 4;
// Picture names become file names on the device and parts of download URLs.
inline constexpr std::size_t kMaxFileName = 64;

// Case and outer spaces do not make two titles (or names) differ.
std::string Normalized(const std::string& text);
bool IsBlank(const std::string& text);
// Letters, digits, '-' and '_', 1 to kMaxFileName of them.
bool IsFileName(const std::string& name);
std::string Quoted(const std::string& text);

using Report = std::function<void(const std::string& rule)>;

// 2 to 4 answers, none empty, no two alike.
void CheckAnswers(const std::vector<std::string>& answers, const Report& report);
// A question shows a tip.
void CheckTips(const std::string& tips, const Report& report);
// A picture name (not empty) is a plain file name.
void CheckPictureName(const std::string& name, const Report& report);

// Where one record of a chapter sits; a key is unset when it could not be read.
struct LadderPlace {
    std::optional<int> chapter, level, order;
};
// One chapter's records in catalogue order: each in the chapter, levels 1..4, orders
// 1..3, ascending with no repeats, and every level with all of its orders.
// `atRecord` gets the index of the record a rule is about, `atChapter` the rules about
// the chapter as a whole.
void CheckChapterLadder(int chapter, std::span<const LadderPlace> places,
                        const std::function<void(std::size_t index, const std::string& rule)>& atRecord,
                        const Report& atChapter);

// Every rule over a whole catalogue as the game reads it: not empty; per record the
// answers, tip and picture name; chapters 1, 2, ... in order, each a full ladder; IDs
// counting up from 0 in catalogue order; no picture name twice; no wrong answer that is
// another question's right answer. The problems found (at most `limit`), each naming
// its record; empty when the catalogue is sound.
std::vector<std::string> CheckCatalogue(const LevelConfig& catalogue, std::size_t limit = 20);

}  // namespace reel::catalogue
