#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Country.h"
#include "core/SourceTextKeys.h"
#include "tools/content/Validator.h"

namespace reel {

// Checks the text configuration, {"CountryTextList": [{"AbKey": "EN", "CountryTextItemList":
// [{"Key": ..., "Text": ...}]}]}: the shape; sets under the ten text codes, each once; keys
// once per set, texts not empty; an EN set holding every key of the fixed text id table and
// every key the game's sources ask for (`requests`, unset when the sources were not
// scanned); other sets only keys the EN set has. A source that asks for a text id outside
// the table is a problem of that source file.
std::vector<Problem> ValidateTexts(const SourceFile& texts, const std::optional<std::vector<TextRequest>>& requests);

struct CountriesValidation {
    std::vector<Problem> problems;
    std::vector<Country> countries;  // as the game reads them; only complete without problems
    bool Ok() const { return problems.empty(); }
};

// What the content folder builds, under the names the language records use.
struct ContentOffer {
    std::set<std::string> nameLists;  // "names_en", ... (the names folder's files)
    std::string namesFolder;          // how problems name that folder, e.g. "content/names"
};

// Checks the language records, {"CountryList": [...]} of Country records: the members and
// their types (CountryType a number 0 to 9 or a type name), each language once, an English
// record. Then what the records name must be built: every record's NamesData is a file of
// the names folder; the English record's LevelWordData is the main catalogue's name and
// its ChallengeConfigData and InfiniteConfigData name the challenge catalogue and the
// infinite bank (built under those names); another record that switches the challenge or
// the infinite mode on must name the same catalogue, as only the English ones are authored.
// Catalogue and list names become file names, so they hold letters, digits, '-' and '_'.
CountriesValidation ValidateCountries(const SourceFile& countries, const ContentOffer& offer);

}  // namespace reel
