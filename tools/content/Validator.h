#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LevelConfig.h"
#include "engine/base/Math.h"

namespace reel {

// One thing wrong with the content, printed as "<file>: <where>: <rule>".
struct Problem {
    std::string file;   // e.g. "content/main/chapter03.json", or the folder for catalogue-wide problems
    std::string where;  // e.g. "record ID 29 (chapter 3 level 2 order 3)"; empty for the file as a whole
    std::string rule;

    std::string Text() const;
    friend bool operator==(const Problem&, const Problem&) = default;
};

// One content file as read: a chapter of content/main, the challenge catalogue, a name list...
struct SourceFile {
    std::string fileName;     // "chapter03.json"
    std::string displayPath;  // how problems name the file, e.g. "content/main/chapter03.json"
    std::string text;
};

// What the tool draws for a question: the rebus and the tint of its card.
struct PictureSpec {
    std::string emoji;
    engine::Color card;
};

struct CatalogueEntry {
    LevelItem item;
    std::optional<PictureSpec> picture;
};

struct ValidateOptions {
    // Whether the emoji font has a glyph for a code point; unset skips that check.
    std::function<bool(char32_t)> emojiHasGlyph;
    // The first character of a text the game's font chain cannot draw; unset skips that check.
    std::function<std::optional<char32_t>(std::string_view)> firstUndrawable;
    // Each inked pixel of one emoji as drawn (r, g, b, 0..1); unset skips the contrast check.
    std::function<std::optional<std::vector<std::array<float, 3>>>(const std::string&)> emojiInk;
};

struct Validation {
    std::vector<Problem> problems;
    // The records in catalogue order; only complete when there are no problems.
    std::vector<CatalogueEntry> entries;
    bool Ok() const { return problems.empty(); }
};

inline constexpr int kLevelsPerChapter = 4;
inline constexpr int kOrdersPerLevel = 3;
inline constexpr int kMinAnswers = 2;
inline constexpr int kMaxAnswers = 4;
inline constexpr int kMaxEmoji = 5;

// "chapter03.json" for chapter 3.
std::string ChapterFileName(int chapter);

// Checks the chapter files of the main ladder as one catalogue. `folderDisplay` names
// the folder in problems that belong to no single file. Sources may come in any order.
Validation ValidateCatalogue(const std::string& folderDisplay, const std::vector<SourceFile>& sources,
                             const ValidateOptions& options = {});

}  // namespace reel
