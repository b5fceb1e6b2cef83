#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/EDTCommon.h"
#include "tools/content/ContentNames.h"
#include "tools/content/ContentValidator.h"

namespace reel {

// A catalogue bundle, unscrambled: {"<asset>": {"LevelList": [...]}} with the records'
// fields in catalogue order and no Picture or Difficulty member, and, when there are
// chapter titles, "ChapterList": [{"Chapter": 1, "Title": "..."}, ...] after the list.
std::string MakeBundleJson(const std::string& asset, const std::vector<CatalogueEntry>& entries,
                           const std::vector<ChapterTitle>& chapters = {});

// The fixed scramble seed of a file, 0..254, from its name, so rebuilds are identical.
int SeedFor(const std::string& name);

struct BuildOptions {
    std::filesystem::path contentDir;  // holds main/, challenge/, infinite/, names/, config/, KEY.txt ...
    std::filesystem::path outDir;      // the build folder: assets/ and content/prod/ go under it
    std::filesystem::path fontDir;
    // The game's sources, scanned for the texts they ask for; unset skips that check.
    std::optional<std::filesystem::path> sourceDir;
};

struct BuildReport {
    std::vector<Problem> problems;    // content problems: nothing was written
    std::vector<std::string> errors;  // could not read or write
    int pictures = 0;                 // question pictures of the main ladder and the challenge
    int avatars = 0;                  // avatar pictures
    int drawn = 0;                    // drawn this time (of both); the others were unchanged since the last build
    int written = 0;
    int unchanged = 0;
    int removed = 0;
    std::string resVer;
    bool Ok() const { return problems.empty() && errors.empty(); }
};

// Validates, draws the pictures, scrambles and writes every output; files whose bytes
// would not change are left untouched. <outDir>/.reelquiz-content/ remembers what each
// picture was drawn from, so only changed pictures are drawn again.
BuildReport BuildContent(const BuildOptions& options);

}  // namespace reel
