#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// The languages the game carries data for. The values are persisted ("CurrentCountry")
// and the names are part of content paths and bundle names, so neither may change.
enum class CountryType : int {
    English = 0,
    Geman = 1,
    French = 2,
    Spain = 3,
    Japanese = 4,
    Portugal = 5,
    Russia = 6,
    Romanian = 7,
    Arabic = 8,
    Italy = 9,
    // Not a language: the device's system language decides (see ChooseCountryType).
    IOS = 100,
};

// True for the ten languages (0..9); false for the sentinel and any other number.
bool IsLanguage(int value);
inline bool IsLanguage(CountryType type) { return IsLanguage(static_cast<int>(type)); }

// The text-table code: "EN", "DE", "FR", "ES", "JP", "PT", "RU", "RO", "AB", "IT";
// "EN" for any value outside 0..9, the sentinel included.
std::string_view CountryTextCode(CountryType type);
// The type's name as content paths use it ("English", "Geman", ...); "English" for any
// value outside 0..9, so a content path never names a language that has no content.
std::string_view CountryTypeName(CountryType type);
// The type of a name ("French") or of its number; nothing for anything else.
std::optional<CountryType> ParseCountryType(std::string_view name);

// One language's content and feature switches (designer data, "config/countries.json").
// Catalogues and name lists are the names of their packaged assets, pictures the names of
// engine textures.
struct Country {
    int ID = 0;
    reel::CountryType CountryType = reel::CountryType::English;
    std::string EnglishName;  // compared with the device's system-language name
    std::string LOGOImage;    // the home screen's logo
    std::string LevelWordData;  // the main catalogue, e.g. "EnglishLevel"
    std::vector<std::string> AllImage;  // localized pictures addressed by index
    bool GuideEnabled = false;
    bool ChallengeEnbled = false;
    std::string ChallengeConfigData;  // the challenge catalogue
    std::string NamesData;            // rival names and nickname suggestions
    bool InfiniteEnabled = false;     // also: item 1001 rewards add time, not deletes
    std::string InfiniteConfigData;   // the infinite mode's statement bank

    // What the game uses when its English record cannot be read: the English content
    // with every mode switched on.
    static Country EnglishDefault();

    friend bool operator==(const Country&, const Country&) = default;
};

// The records of {"CountryList":[{...}, ...]}. "CountryType" is required (a number 0..9
// or a type name); other members are optional; unknown members are ignored. A malformed
// record is skipped with a log line naming it. Nothing (logged) when the text is not of
// that shape. `source` names the input in log lines.
std::optional<std::vector<Country>> ParseCountryList(std::string_view text, std::string_view source);
// The same from a file; nothing (logged) when it is missing or unreadable.
std::optional<std::vector<Country>> LoadCountryList(const std::filesystem::path& file);

// The first record of `type`, or null.
const Country* FindCountry(const std::vector<Country>& countries, reel::CountryType type);

// The language in force. Anything but the sentinel is taken as it is (English when it is
// no language at all). For the sentinel: the stored choice when one is stored, else the
// type of the first record whose EnglishName equals systemLanguage (exact match), else
// English. A stored number that is no language reads as English.
reel::CountryType ChooseCountryType(reel::CountryType chosen, std::string_view systemLanguage,
                                    const std::vector<Country>& countries, std::optional<int> stored);

// The English name of a locale's language: "de_DE.UTF-8" and "de-AT" give "German";
// empty for a language it does not know ("C", "").
std::string_view SystemLanguageNameOfLocale(std::string_view locale);
// The English name of the device's first preferred language; empty when unknown.
std::string SystemLanguageName();

}  // namespace reel
