/*
 * Reads the language records from JSON and decides which language applies. LoadCountryList passes
 * a file's text to ParseCountryList, which keeps the entries that ReadCountry accepts.
 * ChooseCountryType then weighs an explicit choice, a stored number and the system language, whose
 * name it compares with the records. SystemLanguageName produces such a name from the device's
 * preferred locale.
 */
#include "core/Country.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace reel {

namespace {

constexpr const char* kTag = "Country";
using nlohmann::json;

// ParseCountryType matches these names exactly, so changing a spelling here stops records that use
// it from being read. They are not the names in kLanguageNames: "Spain" here is "Spanish" there.
struct TypeInfo {
    const char* name;
    const char* code;
};

// Indexed by the type's value.
constexpr std::array<TypeInfo, 10> kTypes = {{
    {"English", "EN"},
    {"Geman", "DE"},
    {"French", "FR"},
    {"Spain", "ES"},
    {"Japanese", "JP"},
    {"Portugal", "PT"},
    {"Russia", "RU"},
    {"Romanian", "RO"},
    {"Arabic", "AB"},
    {"Italy", "IT"},
}};

// ISO 639-1 codes and the English language names devices report. The ten languages of
// the game plus a few common others, which then find no record and fall back to English.
struct LanguageName {
    // Lower case, because the locale's code is lowered before the comparison.
    const char* code;
    // Must equal a record's EnglishName exactly for ChooseCountryType to find it.
    const char* name;
};
constexpr std::array<LanguageName, 22> kLanguageNames = {{
    {"en", "English"},    {"de", "German"},     {"fr", "French"},  {"es", "Spanish"},   {"ja", "Japanese"},
    {"pt", "Portuguese"}, {"ru", "Russian"},    {"ro", "Romanian"}, {"ar", "Arabic"},   {"it", "Italian"},
    {"zh", "Chinese"},    {"ko", "Korean"},     {"nl", "Dutch"},   {"pl", "Polish"},    {"tr", "Turkish"},
    {"sv", "Swedish"},    {"da", "Danish"},     {"fi", "Finnish"}, {"nb", "Norwegian"}, {"el", "Greek"},
    {"uk", "Ukrainian"},  {"cs", "Czech"},
}};

// Reads one record; false (with the reason) when it cannot be used.
bool ReadCountry(const json& j, Country& out, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    const auto type = j.find("CountryType");
    if (type == j.end()) {
        why = "no \"CountryType\"";
        return false;
    }
    std::optional<CountryType> parsed;
    if (type->is_number_integer()) {
        const auto value = type->get<long long>();
        // Tested while still 64 bits wide, so 4294967296 is rejected instead of wrapping to 0.
        if (value >= 0 && value <= 9) parsed = static_cast<CountryType>(value);
    } else if (type->is_string()) {
        parsed = ParseCountryType(type->get<std::string>());
    }
    // Catches values of other JSON types, which leave parsed empty, and also IOS, which
    // ParseCountryType accepts although it has no entry in kTypes.
    if (!parsed || !IsLanguage(*parsed)) {
        why = "\"CountryType\" " + type->dump() + " is no language";
        return false;
    }
    out.CountryType = *parsed;

    // This helper and the two after it treat an absent or null field as success and leave the
    // value already in place; only a wrong type fails the record.
    auto optionalInt = [&](const char* name, int& field) {
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_number_integer()) {
            why = std::string("\"") + name + "\" is not an integer";
            return false;
        }
        field = it->get<int>();
        return true;
    };
    auto optionalString = [&](const char* name, std::string& field) {
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) {
            why = std::string("\"") + name + "\" is not a string";
            return false;
        }
        field = it->get<std::string>();
        return true;
    };
    auto optionalBool = [&](const char* name, bool& field) {
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_boolean()) {
            why = std::string("\"") + name + "\" is not true or false";
            return false;
        }
        field = it->get<bool>();
        return true;
    };
    // Stops at the first bad field, so the reason is about that one. The output may be partly
    // filled by then, and the caller has to discard it.
    if (!optionalInt("ID", out.ID) || !optionalString("EnglishName", out.EnglishName) ||
        !optionalString("LOGOImage", out.LOGOImage) || !optionalString("LevelWordData", out.LevelWordData) ||
        !optionalBool("GuideEnabled", out.GuideEnabled) || !optionalBool("ChallengeEnbled", out.ChallengeEnbled) ||
        !optionalString("ChallengeConfigData", out.ChallengeConfigData) ||
        !optionalString("NamesData", out.NamesData) || !optionalBool("InfiniteEnabled", out.InfiniteEnabled) ||
        !optionalString("InfiniteConfigData", out.InfiniteConfigData))
        return false;
    if (const auto images = j.find("AllImage"); images != j.end() && !images->is_null()) {
        if (!images->is_array()) {
            why = "\"AllImage\" is not a list";
            return false;
        }
        // Images are appended, so the output should start with an empty list. A single entry that
        // is not a string rejects the whole record.
        for (const json& image : *images) {
            if (!image.is_string()) {
                why = "\"AllImage\" holds a non-string";
                return false;
            }
            out.AllImage.push_back(image.get<std::string>());
        }
    }
    return true;
}

}  // namespace

// Takes a plain int so that a stored number can be tested before it is cast to the type.
bool IsLanguage(int value) { return value >= 0 && value < static_cast<int>(kTypes.size()); }

// A type outside the table, such as IOS, gets the English entry, so the index never leaves the
// array.
std::string_view CountryTextCode(CountryType type) {
    return IsLanguage(type) ? kTypes[static_cast<std::size_t>(type)].code : kTypes[0].code;
}

std::string_view CountryTypeName(CountryType type) {
    return IsLanguage(type) ? kTypes[static_cast<std::size_t>(type)].name : kTypes[0].name;
}

// Tries the table's names, then "IOS", then a number in text form. "Spain" and "3" give the same
// type, while "3x" and empty text give nothing.
std::optional<CountryType> ParseCountryType(std::string_view name) {
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (name == kTypes[i].name) return static_cast<CountryType>(i);
    if (name == "IOS") return CountryType::IOS;
    int value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec == std::errc() && end == name.data() + name.size() && !name.empty() &&
        (IsLanguage(value) || value == static_cast<int>(CountryType::IOS)))
        return static_cast<CountryType>(value);
    return std::nullopt;
}

Country Country::EnglishDefault() {
    Country c;
    c.ID = 0;
    // Inside Country the plain name means the field, so the type needs its namespace.
    c.CountryType = reel::CountryType::English;
    c.EnglishName = "English";
    c.LOGOImage = "logo_en";
    c.LevelWordData = "EnglishLevel";
    c.AllImage = {"title_complete_en",   "title_reward_en",  "title_fail_en",    "title_recovery_en",
                  "infinite_best_tip_en", "infinite_best_en", "infinite_score_en"};
    c.GuideEnabled = true;
    c.ChallengeEnbled = true;
    c.ChallengeConfigData = "EnglishChallenge";
    c.NamesData = "names_en";
    c.InfiniteEnabled = true;
    c.InfiniteConfigData = "EnglishInfinite";
    return c;
}

// Nothing means the text as a whole was unusable. A proper list whose records were all skipped
// gives an empty vector instead, so callers can meet both cases.
std::optional<std::vector<Country>> ParseCountryList(std::string_view text, std::string_view source) {
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so ends in the error branch below.
    const json doc = json::parse(text, nullptr, false);
    const auto list = doc.is_object() ? doc.find("CountryList") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        engine::LogError(kTag, std::string(source) + ": damaged language records (no \"CountryList\" list)");
        return std::nullopt;
    }
    std::vector<Country> countries;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A fresh record for each entry, so fields from one that failed halfway cannot carry over.
        Country country;
        std::string why;
        if (ReadCountry((*list)[i], country, why)) {
            countries.push_back(std::move(country));
            continue;
        }
        engine::LogWarning(kTag, std::string(source) + ": skipped language record " + std::to_string(i) + ": " + why);
    }
    return countries;
}

std::optional<std::vector<Country>> LoadCountryList(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    if (!text) {
        engine::LogError(kTag, "no language records at " + file.string());
        return std::nullopt;
    }
    return ParseCountryList(*text, file.string());
}

// The pointer refers into the caller's vector and is valid only while that vector is neither
// changed nor destroyed. If two records share a type, the first wins.
const Country* FindCountry(const std::vector<Country>& countries, reel::CountryType type) {
    const auto it = std::find_if(countries.begin(), countries.end(),
                                 [type](const Country& c) { return c.CountryType == type; });
    return it == countries.end() ? nullptr : &*it;
}

reel::CountryType ChooseCountryType(reel::CountryType chosen, std::string_view systemLanguage,
                                    const std::vector<Country>& countries, std::optional<int> stored) {
    // IOS stands for no fixed language, and only then are the stored number and the system
    // language considered.
    if (chosen != reel::CountryType::IOS) return IsLanguage(chosen) ? chosen : reel::CountryType::English;
    // A stored number outside the table settles on English at once, without trying the system
    // language.
    if (stored) return IsLanguage(*stored) ? static_cast<reel::CountryType>(*stored) : reel::CountryType::English;
    if (!systemLanguage.empty()) {
        for (const Country& c : countries)
            if (c.EnglishName == systemLanguage) return c.CountryType;
    }
    return reel::CountryType::English;
}

// "pt_BR" is cut to "pt" and gives "Portuguese". The result views a literal in the table, so it
// outlives the argument; a code not listed gives an empty view.
std::string_view SystemLanguageNameOfLocale(std::string_view locale) {
    // The language is what comes before the region ("_" or "-") or the encoding (".").
    const auto end = locale.find_first_of("_-.@");
    // Without a separator end is npos, and substr then takes the whole text.
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (const auto& entry : kLanguageNames)
        if (code == entry.code) return entry.name;
    return {};
}

std::string SystemLanguageName() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string name;
    // Only the first locale is tried, even when its language has no name in the table. The name is
    // copied into a string before the list is freed.
    if (locales[0].language) name = std::string(SystemLanguageNameOfLocale(locales[0].language));
    SDL_free(locales);
    return name;
}

}  // namespace reel
