/*
 * Checks the name list files and turns the readable ones into NameList values, which MakeNamesJson
 * can write back as compact JSON. Each file is handled on its own: file name, JSON shape, single
 * names, then the number of names. A problem with one name does not stop the rest from being
 * checked, and a list may be returned along with problems, so callers should look at Ok() before
 * using the lists.
 */
#include "tools/content/NamesValidator.h"

#include <regex>

#include "tools/content/CheckHelpers.h"

namespace reel {

using checks::json;
using checks::Quoted;

NamesValidation ValidateNames(const std::vector<SourceFile>& files,
                              const std::map<std::string, std::string>& needFull) {
    NamesValidation out;
    // The whole file name must match; group 1 is the name without its extension, so
    // "names_en.json" gives the asset "names_en".
    static const std::regex fileName("(names_[a-z]{2,3})\\.json");
    for (const SourceFile& source : files) {
        const auto report = [&](const std::string& where, const std::string& rule) {
            out.problems.push_back({source.displayPath, where, rule});
        };
        std::smatch m;
        if (!std::regex_match(source.fileName, m, fileName)) {
            report("", "a name list must be named names_<code>.json, <code> the language's text code in lower case");
            continue;
        }
        const std::optional<json> root = checks::ParseSource(source, out.problems);
        if (!root) continue;
        if (!root->is_object()) {
            report("", "must be a JSON object with BoyNameList and GirlNameList");
            continue;
        }
        checks::ReportUnknownMembers(*root, {"BoyNameList", "GirlNameList"},
                                     [&](const std::string& rule) { report("", rule); });
        NameList list;
        list.asset = m[1].str();
        // Shared by both lists of a file, so a name may not stand in one and again in the other.
        // It starts empty for each file, so two languages may use the same name.
        std::map<std::string, std::string> seen;  // normalized name -> where it first appears
        for (const auto& [member, names] :
             {std::pair{"BoyNameList", &list.BoyNameList}, std::pair{"GirlNameList", &list.GirlNameList}}) {
            const auto it = root->find(member);
            if (it == root->end() || !it->is_array()) {
                report("", Quoted(member) + " must be an array of names");
                continue;
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                const std::string where = std::string(member) + " entry " + std::to_string(i + 1);
                const json& name = (*it)[i];
                if (!name.is_string()) {
                    report(where, "must be a string");
                    continue;
                }
                const std::string text = name.get<std::string>();
                // Added before the checks below, so blank and repeated names stay in the list and
                // in the count; entries that are not strings do not.
                names->push_back(text);
                if (checks::IsBlank(text)) {
                    report(where, "is empty");
                    continue;
                }
                if (checks::Normalized(text) == checks::Normalized(kNewPlayerNick))
                    report(where,
                           Quoted(text) +
                               " is a new player's nickname; a rival of that name would be taken for the player");
                // The first place is kept: "Anna" as BoyNameList entry 2 and "anna" as
                // GirlNameList entry 1 reports the second as already BoyNameList entry 2.
                const auto [first, fresh] = seen.emplace(checks::Normalized(text), where);
                // Rivals are told apart by name, in the rankings and when the player picks one.
                if (!fresh) report(where, Quoted(text) + " is already " + first->second);
            }
        }
        const int count = static_cast<int>(list.BoyNameList.size() + list.GirlNameList.size());
        // A list whose asset is not in needFull has no minimum here.
        if (const auto need = needFull.find(list.asset); need != needFull.end() && count < kMinNames)
            report("", "holds " + std::to_string(count) + " names in all; " + need->second + " needs " +
                           std::to_string(kMinNames) + " or more, a name for each rival of the challenge");
        out.lists.push_back(std::move(list));
    }
    return out;
}

std::string MakeNamesJson(const NameList& list) {
    // The ordered type writes members in the order they are added, and dump() without an indent
    // puts everything on one line.
    nlohmann::ordered_json root;
    root["BoyNameList"] = list.BoyNameList;
    root["GirlNameList"] = list.GirlNameList;
    return root.dump();
}

}  // namespace reel
