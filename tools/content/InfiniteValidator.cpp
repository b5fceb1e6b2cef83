/*
 * Reads the bank of true-or-false statements into one list per difficulty, and writes such lists
 * back as compact JSON. Validation goes from the root to the entries to the statements: a wrong
 * shape ends the work at that level, while a wrong value is reported and the statement is still
 * kept. Two maps span all difficulties to catch repeated IDs and texts. The bank may therefore
 * hold faulty statements, and is meant for MakeInfiniteJson only when no problem was recorded.
 */
#include "tools/content/InfiniteValidator.h"

#include <map>

#include "tools/content/CheckHelpers.h"

namespace reel {
namespace {

using checks::json;
using checks::Quoted;

// Working form of one statement. The ID is optional here because the plain int in
// InfiniteStatement, 0 by default, could not tell a missing ID from a written 0.
struct ParsedStatement {
    std::size_t index = 0;
    std::optional<int> id;
    InfiniteStatement statement;
    std::string label;  // "statement ID 1004 (difficulty 1)"
};

}  // namespace

InfiniteValidation ValidateInfinite(const SourceFile& source) {
    InfiniteValidation out;
    const auto fileProblem = [&](const std::string& where, const std::string& rule) {
        out.problems.push_back({source.displayPath, where, rule});
    };
    const std::optional<json> root = checks::ParseSource(source, out.problems);
    if (!root) return out;
    if (!root->is_object()) {
        fileProblem("", "must be a JSON object with LevelDifficultList");
        return out;
    }
    checks::ReportUnknownMembers(*root, {"LevelDifficultList"},
                                 [&](const std::string& rule) { fileProblem("", rule); });
    const auto list = root->find("LevelDifficultList");
    if (list == root->end() || !list->is_array()) {
        fileProblem("", "\"LevelDifficultList\" must be an array of difficulties");
        return out;
    }
    // A wrong count does not end the check, so the problems inside the entries show in the same
    // run.
    if (list->size() != static_cast<std::size_t>(kDifficulties))
        fileProblem("", "holds " + std::to_string(list->size()) + " difficulties; the bank takes " +
                            std::to_string(kDifficulties) + ", Difficult 1 to " + std::to_string(kDifficulties) +
                            " in order");

    std::map<int, int> idsSeen;                // ID -> the difficulty that has it
    std::map<std::string, std::string> texts;  // normalized Tips -> label
    // The second bound keeps p inside the bank, which has kDifficulties slots: of seven entries
    // the last two are counted above but not read.
    for (std::size_t p = 0; p < list->size() && p < static_cast<std::size_t>(kDifficulties); ++p) {
        const json& entry = (*list)[p];
        // Position decides the difficulty, and the Difficult member is only compared with it. The
        // entry at index 2 is difficulty 3 whatever it says.
        const int difficulty = static_cast<int>(p) + 1;
        const std::string entryName = "difficulty entry " + std::to_string(difficulty);
        if (!entry.is_object()) {
            fileProblem(entryName, "must be an object with Difficult and LevelList");
            continue;
        }
        checks::ReportUnknownMembers(entry, {"Difficult", "LevelList"},
                                     [&](const std::string& rule) { fileProblem(entryName, rule); });
        const auto d = entry.find("Difficult");
        // The game builds pools by position and looks statements up by Difficult: both must agree.
        if (d == entry.end() || !d->is_number_integer())
            fileProblem(entryName, "\"Difficult\" must be a whole number");
        else if (d->get<int>() != difficulty)
            fileProblem(entryName, "Difficult is " + std::to_string(d->get<int>()) + "; entries go 1 to " +
                                       std::to_string(kDifficulties) + " in order, so this one must be " +
                                       std::to_string(difficulty));
        const auto statements = entry.find("LevelList");
        if (statements == entry.end() || !statements->is_array()) {
            fileProblem(entryName, "\"LevelList\" must be an array of statements");
            continue;
        }
        if (statements->size() < static_cast<std::size_t>(kMinStatements))
            fileProblem(entryName, "holds " + std::to_string(statements->size()) +
                                       " statements; each difficulty needs " + std::to_string(kMinStatements) +
                                       " or more");

        // Starts afresh for each entry, so a difficulty may begin at any ID; only the steps after
        // its first one are checked.
        std::optional<int> previousId;
        for (std::size_t i = 0; i < statements->size(); ++i) {
            const json& j = (*statements)[i];
            ParsedStatement s;
            s.index = i;
            const auto id = j.is_object() ? j.find("ID") : j.end();
            if (j.is_object() && id != j.end() && id->is_number_integer()) s.id = id->get<int>();
            // Built before the object test because report uses it, even for an element that is no
            // object.
            s.label = s.id
                          ? "statement ID " + std::to_string(*s.id) + " (difficulty " + std::to_string(difficulty) + ")"
                          : "statement at index " + std::to_string(i) + " of difficulty " + std::to_string(difficulty);
            const auto report = [&](const std::string& rule) { fileProblem(s.label, rule); };
            if (!j.is_object()) {
                report("must be a JSON object");
                continue;
            }
            checks::ReportUnknownMembers(j, {"ID", "Tips", "Answer", "Difficult"}, report);
            if (!s.id) report(j.contains("ID") ? "\"ID\" must be a whole number" : "missing \"ID\"");
            // Returns true only when a string was read, so the value rules below add no second
            // problem for a missing or mistyped member.
            const auto readString = [&](const char* name, std::string& field) {
                const auto it = j.find(name);
                if (it == j.end())
                    report("missing " + Quoted(name));
                else if (!it->is_string())
                    report(Quoted(name) + " must be a string");
                else
                    field = it->get<std::string>();
                return it != j.end() && it->is_string();
            };
            if (readString("Tips", s.statement.Tips) && checks::IsBlank(s.statement.Tips)) report("Tips is empty");
            // The game takes anything but "TRUE" as false: a "true" would silently flip.
            if (readString("Answer", s.statement.Answer) && s.statement.Answer != "TRUE" &&
                s.statement.Answer != "FALSE")
                report("Answer " + Quoted(s.statement.Answer) + " must be \"TRUE\" or \"FALSE\"");
            const auto dif = j.find("Difficult");
            if (dif == j.end() || !dif->is_number_integer())
                report(dif == j.end() ? "missing \"Difficult\"" : "\"Difficult\" must be a whole number");
            else if (dif->get<int>() != difficulty)
                report("Difficult " + std::to_string(dif->get<int>()) + " does not match its entry (" +
                       std::to_string(difficulty) + ")");
            // Taken from the entry, not from the statement's own member, so the bank stays
            // consistent even when that member was reported.
            s.statement.Difficult = difficulty;
            if (s.id) {
                // The emplace runs before the sequence test, so an ID out of sequence is still on
                // record for later difficulties. It keeps the first difficulty that used the ID.
                s.statement.ID = *s.id;
                // Within a difficulty a repeated ID shows as out of sequence; across them it needs a check of its own.
                const auto [it, fresh] = idsSeen.emplace(*s.id, difficulty);
                // After 1004, an ID of 1006 is reported with 1005 expected. A second 1004 is also
                // reported only as out of sequence, not as a repeat too.
                if (previousId && *s.id != *previousId + 1)
                    report("ID " + std::to_string(*s.id) + " is out of sequence: expected " +
                           std::to_string(*previousId + 1));
                else if (!fresh)
                    report("ID " + std::to_string(*s.id) + " is already used in difficulty " +
                           std::to_string(it->second));
                // Moves on even after a gap, so 1007 following the reported 1006 passes and one
                // gap gives one problem.
                previousId = *s.id;
            }
            // Blank texts stay out of the map; they were reported above and would otherwise count
            // as repeats of each other.
            if (!checks::IsBlank(s.statement.Tips)) {
                const auto [it, fresh] = texts.emplace(checks::Normalized(s.statement.Tips), s.label);
                if (!fresh) report("says the same as " + it->second);
            }
            out.bank[p].push_back(std::move(s.statement));
        }
    }
    return out;
}

// Uses ordered_json so that members come out in the order written here. The entry's Difficult
// comes from the index and each statement's from its own field; they agree for a bank filled by
// ValidateInfinite.
std::string MakeInfiniteJson(const std::array<std::vector<InfiniteStatement>, kDifficulties>& bank) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t p = 0; p < bank.size(); ++p) {
        // Created as an array on purpose: a default value is null, and a difficulty without
        // statements would be written as null instead of [].
        nlohmann::ordered_json statements = nlohmann::ordered_json::array();
        for (const InfiniteStatement& s : bank[p])
            statements.push_back({{"ID", s.ID}, {"Tips", s.Tips}, {"Answer", s.Answer}, {"Difficult", s.Difficult}});
        list.push_back({{"Difficult", static_cast<int>(p) + 1}, {"LevelList", std::move(statements)}});
    }
    nlohmann::ordered_json root;
    root["LevelDifficultList"] = std::move(list);
    return root.dump();
}

}  // namespace reel
