#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CatalogueRules.h"
#include "tools/content/Validator.h"

// Small pieces every content check uses: text comparison the way a player reads it,
// names that become file names, and JSON parsing that reports where it broke.
namespace reel::checks {

using nlohmann::json;

// Picture and asset names become file names on the device and parts of download URLs.
inline constexpr std::size_t kMaxFileName = catalogue::kMaxFileName;

// Case and outer spaces do not make two titles (or names) differ. (The game's own rules,
// shared with it.)
std::string Normalized(const std::string& text);
bool IsBlank(const std::string& text);
bool IsHexColor(const std::string& text);
// Letters, digits, '-' and '_', 1 to kMaxFileName of them.
bool IsFileName(const std::string& name);
std::string Quoted(const std::string& text);
// "line 3, column 14" for the parser's 1-based byte count, as an editor shows it.
std::string TextPosition(const std::string& text, std::size_t byte);

// The parsed file, or nothing with "not valid JSON (line L, column C)" reported.
std::optional<json> ParseSource(const SourceFile& source, std::vector<Problem>& problems);

// "unknown member \"X\"" (plus `suffix`) for every member of `object` not in `known`.
void ReportUnknownMembers(const json& object, std::initializer_list<const char*> known,
                          const std::function<void(const std::string&)>& report, const std::string& suffix = "");

// Checks a picture's rebus: 1 to maxEmoji emoji, nothing else, each glyph in the emoji
// font (when the options can tell). Rules about the text start with `field` ("Picture
// Emoji"), the one about the count with `picture` ("Picture").
void CheckRebus(const std::string& emoji, int maxEmoji, const ValidateOptions& options, const std::string& field,
                const std::string& picture, const std::function<void(const std::string&)>& report);

// {"Emoji": "...", "Card": "#RRGGBB"}: nothing (with the shape problems) when it cannot be read.
std::optional<PictureSpec> ReadPictureSpec(const json& j, std::vector<std::string>& shape);

}  // namespace reel::checks
