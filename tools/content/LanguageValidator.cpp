/*
 * Checks the game's text sets and its list of language records. ValidateTexts reads every set into
 * a table, then holds the EN set against the text ids, the other sets against EN, and finally the
 * texts the code asks for against EN. ValidateCountries works in two stages: it checks the raw
 * JSON first, and only when that gave no problem does it parse the file with ParseCountryList and
 * compare the values with the offered name lists and the English record. Both collect problems and
 * return early when the next step would have nothing sound to work on.
 */
#include "tools/content/LanguageValidator.h"

#include <map>
#include <regex>

#include "core/TextTable.h"
#include "tools/content/CheckHelpers.h"
#include "tools/content/ContentNames.h"

namespace reel {
namespace {

using checks::json;
using checks::Quoted;

// The loops here cast 0 to 9 to CountryType, so the languages must hold exactly those values. The
// message about an unknown CountryType spells the range out and has to change with this number.
constexpr int kLanguages = 10;

bool IsTextCode(const std::string& code) {
    for (int t = 0; t < kLanguages; ++t)
        if (code == CountryTextCode(static_cast<CountryType>(t))) return true;
    return false;
}

std::string TextCodes() {
    std::string out;
    for (int t = 0; t < kLanguages; ++t)
        out += (t ? ", " : "") + std::string(CountryTextCode(static_cast<CountryType>(t)));
    return out;
}

// A record's language as people write it ("German"), else as the game's type calls it.
std::string LanguageName(const json& record, CountryType type) {
    const auto name = record.find("EnglishName");
    if (name != record.end() && name->is_string() && !checks::IsBlank(name->get<std::string>()))
        return name->get<std::string>();
    return std::string(CountryTypeName(type));
}

// One set as read from the file. The texts are filled with emplace, which does not overwrite, so a
// repeated key keeps its first text just as the game does.
struct TextSet {
    std::string code;
    std::string where;                         // "set EN"
    std::map<std::string, std::string> texts;  // first text of each key
};

}  // namespace

// Without requests only the file itself is judged: its shape, the EN set against the text ids, and
// the keys of the other sets against EN.
std::vector<Problem> ValidateTexts(const SourceFile& source, const std::optional<std::vector<TextRequest>>& requests) {
    std::vector<Problem> problems;
    const auto report = [&](const std::string& where, const std::string& rule) {
        problems.push_back({source.displayPath, where, rule});
    };
    const std::optional<json> root = checks::ParseSource(source, problems);
    if (!root) return problems;
    if (!root->is_object()) {
        report("", "must be a JSON object with CountryTextList");
        return problems;
    }
    checks::ReportUnknownMembers(*root, {"CountryTextList"}, [&](const std::string& rule) { report("", rule); });
    const auto list = root->find("CountryTextList");
    if (list == root->end() || !list->is_array()) {
        report("", "\"CountryTextList\" must be an array of text sets");
        return problems;
    }

    std::vector<TextSet> sets;
    std::set<std::string> codes;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& j = (*list)[i];
        TextSet set;
        const auto code = j.is_object() ? j.find("AbKey") : j.end();
        const bool hasCode = j.is_object() && code != j.end() && code->is_string();
        // A set without a usable code is still read under its index, so the problems in its texts
        // show in the same run.
        set.code = hasCode ? code->get<std::string>() : "";
        set.where = hasCode ? "set " + set.code : "set at index " + std::to_string(i);
        if (!j.is_object()) {
            report(set.where, "must be an object with AbKey and CountryTextItemList");
            continue;
        }
        checks::ReportUnknownMembers(j, {"AbKey", "CountryTextItemList"},
                                     [&](const std::string& rule) { report(set.where, rule); });
        if (!hasCode)
            report(set.where, "\"AbKey\" must be a text code (" + TextCodes() + ")");
        else if (!IsTextCode(set.code))
            report(set.where, "AbKey " + Quoted(set.code) + " is no text code (" + TextCodes() + ")");
        else if (!codes.insert(set.code).second)
            report(set.where, "appears twice; the game takes the first set of a code");
        // A set without its list is not kept in sets, so an EN set in that state also counts as
        // missing further down.
        const auto items = j.find("CountryTextItemList");
        if (items == j.end() || !items->is_array()) {
            report(set.where, "\"CountryTextItemList\" must be an array of texts");
            continue;
        }
        for (std::size_t k = 0; k < items->size(); ++k) {
            const json& item = (*items)[k];
            const auto key = item.is_object() ? item.find("Key") : item.end();
            const auto text = item.is_object() ? item.find("Text") : item.end();
            // The order of these tests matters: key and text are only looked into once the item is
            // known to be an object that holds them.
            if (!item.is_object() || key == item.end() || !key->is_string() || text == item.end() ||
                !text->is_string()) {
                report(set.where,
                       "text at index " + std::to_string(k) + " must be {\"Key\": \"...\", \"Text\": \"...\"}");
                continue;
            }
            const std::string name = key->get<std::string>();
            checks::ReportUnknownMembers(item, {"Key", "Text"}, [&](const std::string& rule) {
                report(set.where, "key " + Quoted(name) + ": " + rule);
            });
            if (checks::IsBlank(name)) {
                report(set.where, "text at index " + std::to_string(k) + " has an empty Key");
                continue;
            }
            // An empty text still enters the table below, so its key is not reported as missing as
            // well.
            if (text->get<std::string>().empty()) report(set.where, "the text of key " + Quoted(name) + " is empty");
            if (!set.texts.emplace(name, text->get<std::string>()).second)
                report(set.where, "key " + Quoted(name) + " appears twice; the game takes the first text");
        }
        sets.push_back(std::move(set));
    }

    // Takes the first EN set. The iterator points into sets, so nothing may be added to sets from
    // here on.
    const auto english = std::find_if(sets.begin(), sets.end(), [](const TextSet& s) { return s.code == "EN"; });
    if (english == sets.end()) {
        report("", "has no EN set; every language falls back to it");
        return problems;
    }
    const std::string& en = english->where;
    const auto& ids = TextTable::IdKeys();
    // Keys already reported as missing from EN. The request loop shares it, so a key gives one
    // problem however many ids or source lines lead to it.
    std::set<std::string> reported;
    for (std::size_t id = 0; id < ids.size(); ++id)
        if (!english->texts.contains(ids[id]) && reported.insert(ids[id]).second)
            report(en, "has no text for key " + Quoted(ids[id]) + " (text id " + std::to_string(id) + ")");
    for (const TextSet& set : sets) {
        // The test by code also passes over a repeated EN set, which was reported above. The
        // comparison runs one way only: a key that another language lacks is no problem, since
        // that language falls back to EN.
        if (&set == &*english || set.code == "EN") continue;
        for (const auto& [key, text] : set.texts)
            if (!english->texts.contains(key)) report(set.where, "key " + Quoted(key) + " is not in the EN set");
    }
    if (!requests) return problems;

    // A family is the word before the number of numbered keys ("guide" of "guide_3").
    static const std::regex numbered("([a-z0-9]+)_[0-9]+");
    std::set<std::string> families;
    for (const auto& [key, text] : english->texts) {
        // The whole key must match, so "guide_3" gives the family "guide", while "main_menu_2"
        // gives none because the pattern allows a single underscore.
        std::smatch m;
        if (std::regex_match(key, m, numbered)) families.insert(m[1].str());
    }
    for (const TextRequest& r : *requests) {
        // Only the range of the id matters here. A valid id whose key has no EN text was already
        // reported by the loop over the ids.
        if (r.kind == TextRequest::Kind::Id) {
            if (TextTable::KeyOfId(r.id).empty())
                problems.push_back({r.file, "line " + std::to_string(r.line),
                                    "asks for text id " + std::to_string(r.id) + "; text ids go 0 to " +
                                        std::to_string(TextTable::kIdCount - 1)});
            continue;
        }
        // A Family request is only a guess at a text key. If EN has no numbered key of that
        // family, as with "level_4" when there is no "level_" key, the name is taken for something
        // else and ignored.
        if (r.kind == TextRequest::Kind::Family && !families.contains(r.family)) continue;
        // The table is asked first, so only missing keys enter reported. The problem then names
        // the first request that wanted the key.
        if (english->texts.contains(r.key) || !reported.insert(r.key).second) continue;
        report(en, "has no text for key " + Quoted(r.key) + ", which " + r.Where() +
                       (r.kind == TextRequest::Kind::Key ? " asks for" : " names"));
    }
    return problems;
}

// Countries are filled in only after the raw checks pass, but later rules can still add problems,
// so a filled list alone does not mean the file passed.
CountriesValidation ValidateCountries(const SourceFile& source, const ContentOffer& offer) {
    CountriesValidation out;
    const auto report = [&](const std::string& where, const std::string& rule) {
        out.problems.push_back({source.displayPath, where, rule});
    };
    const std::optional<json> root = checks::ParseSource(source, out.problems);
    if (!root) return out;
    if (!root->is_object()) {
        report("", "must be a JSON object with CountryList");
        return out;
    }
    checks::ReportUnknownMembers(*root, {"CountryList"}, [&](const std::string& rule) { report("", rule); });
    const auto list = root->find("CountryList");
    if (list == root->end() || !list->is_array()) {
        report("", "\"CountryList\" must be an array of language records");
        return out;
    }

    struct Record {
        std::string where;
        std::optional<CountryType> type;
    };
    // Each list entry adds one record in file order, so records[i] can label the country at index
    // i once the file is parsed.
    std::vector<Record> records;
    std::map<int, std::string> typesSeen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& j = (*list)[i];
        Record rec;
        std::optional<CountryType> type;
        if (j.is_object() && j.contains("CountryType")) {
            const json& t = j["CountryType"];
            // The range is tested as long long before the value is narrowed: 4294967296 would turn
            // into 0 as a 32-bit int and pass for the first language.
            if (t.is_number_integer() && t.get<long long>() >= 0 && t.get<long long>() < kLanguages)
                type = static_cast<CountryType>(t.get<int>());
            else if (t.is_string())
                type = ParseCountryType(t.get<std::string>());
            // A name can parse to a value that is no language; clearing it here makes it be
            // reported below like an unknown name.
            if (type && !IsLanguage(*type)) type.reset();
        }
        rec.type = type;
        rec.where = type ? "record " + LanguageName(j, *type) : "record at index " + std::to_string(i);
        const auto problem = [&](const std::string& rule) { report(rec.where, rule); };
        if (!j.is_object()) {
            problem("must be a JSON object");
            records.push_back(rec);
            continue;
        }
        checks::ReportUnknownMembers(
            j,
            {"ID", "CountryType", "EnglishName", "LOGOImage", "LevelWordData", "AllImage", "GuideEnabled",
             "ChallengeEnbled", "ChallengeConfigData", "NamesData", "InfiniteEnabled", "InfiniteConfigData"},
            problem);
        // A null CountryType counts as present and is reported as no language, unlike the members
        // below. The last branch may read *type because the one before it took the empty case.
        if (!j.contains("CountryType"))
            problem("missing \"CountryType\"");
        else if (!type)
            problem("CountryType " + j["CountryType"].dump() +
                    " is no language (0 to 9, or a name such as \"English\")");
        else if (const auto [it, fresh] = typesSeen.emplace(static_cast<int>(*type), rec.where); !fresh)
            problem("is the second record of this language; the game takes the first");
        // The game reads a null member as absent.
        const auto typed = [&](const char* name, bool (json::*is)() const noexcept, const std::string& kind) {
            // The type test comes in as a pointer to a json member function, so one lambda serves
            // numbers, strings and booleans. An absent member passes.
            const auto it = j.find(name);
            if (it != j.end() && !it->is_null() && !((*it).*is)()) problem(Quoted(name) + " must be " + kind);
        };
        typed("ID", &json::is_number_integer, "a whole number");
        for (const char* name :
             {"EnglishName", "LOGOImage", "LevelWordData", "ChallengeConfigData", "NamesData", "InfiniteConfigData"})
            typed(name, &json::is_string, "a string");
        for (const char* name : {"GuideEnabled", "ChallengeEnbled", "InfiniteEnabled"})
            typed(name, &json::is_boolean, "true or false");
        // An empty array passes, since all_of holds for no elements; a single element that is no
        // string fails the whole member.
        if (const auto images = j.find("AllImage");
            images != j.end() && !images->is_null() &&
            (!images->is_array() ||
             !std::all_of(images->begin(), images->end(), [](const json& x) { return x.is_string(); })))
            problem("\"AllImage\" must be an array of picture names");
        records.push_back(rec);
    }
    // The second stage needs records of the right shape. Going on after a problem here could
    // report the same fault again in other words.
    if (!out.problems.empty()) return out;

    // The records as the game reads them, so what is checked below is what it will use.
    auto parsed = ParseCountryList(source.text, source.displayPath);
    // The counts must agree, because a record dropped by the parser would shift the rest and put
    // the wrong label on every problem after it.
    if (!parsed || parsed->size() != records.size()) {
        report("", "the game cannot read every record of this file");
        return out;
    }
    out.countries = std::move(*parsed);
    // Points into out.countries, so it is looked up after the move, and the vector must not grow
    // while the pointer is in use.
    const Country* english = FindCountry(out.countries, CountryType::English);
    if (!english) {
        report("", "has no English record; the game runs in English");
        return out;
    }
    for (std::size_t i = 0; i < out.countries.size(); ++i) {
        const Country& c = out.countries[i];
        const auto problem = [&](const std::string& rule) { report(records[i].where, rule); };
        // Lets an empty name pass; where a name is required, a separate rule below reports it
        // missing.
        const auto nameRule = [&](const char* member, const std::string& value) {
            if (!value.empty() && !checks::IsFileName(value))
                problem(std::string(member) + " " + Quoted(value) +
                        " becomes a file name: letters, digits, '-' and '_' only");
        };
        nameRule("LevelWordData", c.LevelWordData);
        nameRule("ChallengeConfigData", c.ChallengeConfigData);
        nameRule("NamesData", c.NamesData);
        nameRule("InfiniteConfigData", c.InfiniteConfigData);
        // The profile's name dice uses the list in every language, the challenge's rivals when it is on.
        if (c.NamesData.empty())
            problem("\"NamesData\" is empty: the language needs a name list");
        else if (!offer.nameLists.contains(c.NamesData))
            problem("NamesData " + Quoted(c.NamesData) + " has no file " + offer.namesFolder + "/" + c.NamesData +
                    ".json");
        // Compares addresses, which works because c is a reference into the same vector; a copy of
        // the record would never match. The English record sets the names the others are measured
        // by, so it leaves the loop body before those comparisons.
        if (&c == english) {
            if (c.LevelWordData != kMainCatalogueAsset)
                problem("LevelWordData " + Quoted(c.LevelWordData) + " must be " + Quoted(kMainCatalogueAsset) +
                        ", the name the main catalogue is built under");
            if (c.ChallengeConfigData.empty())
                problem("\"ChallengeConfigData\" is empty: the challenge catalogue is built under this name");
            if (c.InfiniteConfigData.empty())
                problem("\"InfiniteConfigData\" is empty: the infinite bank is built under this name");
            continue;
        }
        // Only one challenge catalogue is built, under the English record's name. With that name
        // "duel", a record holding "duel_de" is reported while its challenge is on and passes
        // while it is off. The infinite bank follows the same rule.
        if (c.ChallengeEnbled && c.ChallengeConfigData != english->ChallengeConfigData)
            problem("ChallengeEnbled is on, but no challenge catalogue is built as " + Quoted(c.ChallengeConfigData) +
                    " (only " + Quoted(english->ChallengeConfigData) + ", from the challenge folder)");
        if (c.InfiniteEnabled && c.InfiniteConfigData != english->InfiniteConfigData)
            problem("InfiniteEnabled is on, but no infinite bank is built as " + Quoted(c.InfiniteConfigData) +
                    " (only " + Quoted(english->InfiniteConfigData) + ", from the infinite folder)");
    }
    return out;
}

}  // namespace reel
