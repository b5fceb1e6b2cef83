#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Country.h"
#include "tools/content/ChallengeValidator.h"
#include "tools/content/ExtrasValidator.h"
#include "tools/content/InfiniteValidator.h"
#include "tools/content/LanguageValidator.h"
#include "tools/content/NamesValidator.h"
#include "core/SourceTextKeys.h"
#include "tools/content/Validator.h"

namespace reel {

// Every file of a content folder the tool reads, as text, named in problems
// "<folder name>/<path>" (e.g. "content/main/chapter03.json").
struct ContentFiles {
    std::string folder;                                    // the content folder's name, e.g. "content"
    std::vector<SourceFile> chapters;                      // main/*.json
    std::optional<SourceFile> challenge;                   // challenge/challenge.json
    std::optional<SourceFile> infinite;                    // infinite/infinite.json
    std::vector<SourceFile> names;                         // names/*.json
    std::optional<SourceFile> texts;                       // config/texts.json
    std::optional<SourceFile> countries;                   // config/countries.json
    std::optional<SourceFile> designer;                    // config/designer.json
    std::optional<SourceFile> spread;                      // config/spread.json, when there
    std::optional<SourceFile> avatars;                     // avatars/avatars.json, when there
    std::vector<SourceFile> extras;                        // the other avatars/, rewards/ and tasks/ *.json
    std::optional<SourceFile> rules;                       // rules/rules.json: the content's floors and fair exceptions
    std::optional<std::vector<TextRequest>> textRequests;  // unset when no sources were scanned
    std::vector<Problem> problems;                         // folders and files that could not be read
};

// Reads a content folder, and scans sourceDir (when given) for the texts the game asks for.
ContentFiles ReadContentFiles(const std::filesystem::path& contentDir,
                              const std::optional<std::filesystem::path>& sourceDir);

struct ContentValidation {
    std::string folder;  // the content folder's name, as problems use it
    std::vector<Problem> problems;
    // What the build writes; only complete when there are no problems.
    std::vector<CatalogueEntry> main;
    std::vector<ChapterTitle> chapterTitles;  // in chapter order
    std::vector<CatalogueEntry> challenge;
    std::array<std::vector<InfiniteStatement>, kDifficulties> infinite;
    std::vector<NameList> names;
    std::vector<Country> countries;
    std::vector<AvatarPicture> avatars;
    // The chapters' share pictures, one per name of designer.json ShareBgArray.
    std::vector<AvatarPicture> sharePictures;

    bool Ok() const { return problems.empty(); }
    // The English record, or null (a problem then says why).
    const Country* English() const { return FindCountry(countries, CountryType::English); }
};

// Checks every file together: the main ladder, the challenge catalogue, the infinite
// bank, the name lists, the texts and language records, and the avatar, reward and task
// files when there are any. Problems come file by file in that order.
ContentValidation ValidateContent(const ContentFiles& files, const ValidateOptions& options = {});

// Reads and checks a content folder; glyphs are checked against the emoji font in fontDir
// (or the system one) when it opens.
ContentValidation ValidateContentDir(const std::filesystem::path& contentDir, const std::filesystem::path& fontDir,
                                     const std::optional<std::filesystem::path>& sourceDir);

}  // namespace reel
