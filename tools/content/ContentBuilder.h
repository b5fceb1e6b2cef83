#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/EDTCommon.h"
#include "tools/content/Validator.h"

namespace reel {

// Names the game looks the content up by.
inline constexpr const char* kCountryName = "English";
inline constexpr const char* kBundleAsset = "EnglishLevel";
inline constexpr const char* kBundleFile = "englishlevel";
inline constexpr const char* kDefaultPackageId = "com.reelquiz.game";

// The pictures the game always takes from its packaged LevelImages (the same list, in
// the same order, as the game's picture lookup holds).
const std::vector<std::string>& NativeImages();
bool IsNativeImage(const std::string& name);

// The chapter files of <contentDir>/main, named in problems "<folder name>/main/<file>".
// An unreadable folder or file is a problem of its own.
struct ContentSources {
    std::string folderDisplay;
    std::vector<ChapterSource> chapters;
    std::vector<Problem> problems;
};
ContentSources ReadChapterSources(const std::filesystem::path& contentDir);

// Reads and checks the catalogue of a content folder; glyphs are checked against the
// emoji font in fontDir (or the system one) when it opens.
Validation ValidateContentDir(const std::filesystem::path& contentDir, const std::filesystem::path& fontDir);

// The catalogue bundle, unscrambled: {"EnglishLevel": {"LevelList": [...]}} with the
// records' fields in catalogue order and no Picture member.
std::string MakeBundleJson(const std::vector<CatalogueEntry>& entries);

// The fixed scramble seed of a file, 0..254, from its name, so rebuilds are identical.
int SeedFor(const std::string& name);

struct BuildOptions {
    std::filesystem::path contentDir;  // holds main/, config/, KEY.txt
    std::filesystem::path outDir;      // the build folder: assets/ and content/prod/ go under it
    std::filesystem::path fontDir;
};

struct BuildReport {
    std::vector<Problem> problems;  // content problems: nothing was written
    std::vector<std::string> errors;  // could not read or write
    int pictures = 0;  // in the catalogue
    int drawn = 0;     // drawn this time; the others were unchanged since the last build
    int written = 0;
    int unchanged = 0;
    int removed = 0;
    std::string resVer;
    bool Ok() const { return problems.empty() && errors.empty(); }
};

// Validates, draws the pictures, scrambles and writes every output; files whose bytes
// would not change are left untouched. <outDir>/.reelquiz-content/ remembers what each
// picture was drawn from, so only changed questions are drawn again.
BuildReport BuildContent(const BuildOptions& options);

}  // namespace reel
