/*
 * Turns the parsed JSON of the content folder into the plain records that the rule checks walk.
 * ReadRuleContent drives it: chapters first, then the challenge, the infinite statements, the
 * whole-file JSON and last the rules file. Each question keeps a pointer into JSON owned by the
 * same RuleContent, so that JSON is put in its final place before questions are read from it.
 * Members that are missing or of the wrong type become defaults or are skipped without a word;
 * problems are reported for the rules file alone.
 */
#include "tools/content/AuthoringContent.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <type_traits>

#include "tools/content/ContentValidator.h"

namespace reel::rules {
namespace {

// Only a number written as an integer counts: 3 is read, while 3.0, "3" and an absent member all
// give nothing, so callers pick their own fallback.
std::optional<int> IntMember(const OrderedJson& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

// An absent member, one of another type and an empty string all come back as "", so a caller
// cannot tell them apart.
std::string StringMember(const OrderedJson& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A question record as far as it reads; nothing when it is not an object.
std::optional<RuleQuestion> ReadQuestion(const OrderedJson& j, const std::string& file, int index, bool ladder) {
    if (!j.is_object()) return std::nullopt;
    RuleQuestion q;
    q.file = file;
    q.index = index;
    q.json = &j;
    // The list position stands in for a missing ID so that the label can still name the record:
    // the entry at index 28 without one, in chapter 3 level 2 order 3, becomes "record ID 28
    // (chapter 3 level 2 order 3)".
    q.id = IntMember(j, "ID").value_or(index);
    q.chapter = IntMember(j, "Chapter").value_or(0);
    q.level = IntMember(j, "Level").value_or(0);
    q.order = IntMember(j, "Order").value_or(0);
    q.tips = StringMember(j, "Tips");
    // Entries that are not strings are dropped and the later ones move up, so positions in answers
    // can differ from those in the JSON.
    if (const auto a = j.find("Answer"); a != j.end() && a->is_array())
        for (const auto& item : *a)
            if (item.is_string()) q.answers.push_back(item.get<std::string>());
    q.imageTips = StringMember(j, "ImageTips");
    if (const auto p = j.find("Picture"); p != j.end() && p->is_object()) {
        if (const auto e = p->find("Emoji"); e != p->end() && e->is_string()) q.emoji = e->get<std::string>();
        if (const auto c = p->find("Card"); c != p->end() && c->is_string()) q.card = c->get<std::string>();
    }
    // Presence and value are kept apart: a Difficulty of 2.5 sets hasDifficulty but leaves
    // difficulty empty, which differs from a record that has no such member.
    q.hasDifficulty = j.contains("Difficulty");
    q.difficulty = IntMember(j, "Difficulty");
    const std::string n = std::to_string(q.id);
    // The challenge label leaves the chapter out and calls Level a class; both forms are built
    // from the values after their fallbacks, so a missing number shows as 0.
    q.label = ladder ? "record ID " + n + " (chapter " + std::to_string(q.chapter) + " level " +
                           std::to_string(q.level) + " order " + std::to_string(q.order) + ")"
                     : "record ID " + n + " (class " + std::to_string(q.level) + " order " + std::to_string(q.order) +
                           ")";
    return q;
}

// Fills f member by member. Whatever is absent or rejected keeps the value f came in with, so one
// bad floor does not disturb the others.
void ReadFloors(const OrderedJson& j, ContentFloors& f, const std::function<void(const std::string&)>& report) {
    // The target's own type picks the conversion, which lets one lambda serve both the int floors
    // and the double share. A value of -1 is reported and the target stays untouched.
    const auto number = [&](const char* name, auto& into) {
        const auto it = j.find(name);
        if (it == j.end()) return;
        if (!it->is_number() || it->get<double>() < 0) {
            report(std::string("Floors \"") + name + "\" must be a number of at least 0");
            return;
        }
        into = it->get<std::remove_reference_t<decltype(into)>>();
    };
    for (const auto& [key, value] : j.items())
        if (key != "Challenge" && key != "ChallengeClass" && key != "StatementsPerDifficulty" && key != "Statements" &&
            key != "TrueShare" && key != "FourAnswerShare" && key != "CardsPerChapter" && key != "Avatars")
            report("unknown member \"" + key + "\" in Floors");
    number("Challenge", f.challenge);
    number("StatementsPerDifficulty", f.statementsPerDifficulty);
    number("Statements", f.statements);
    number("FourAnswerShare", f.fourAnswerShare);
    number("CardsPerChapter", f.cardsPerChapter);
    number("Avatars", f.avatars);
    // The four numbers are taken together or not at all: with three entries, or one that is not
    // whole, the array stays as it was. Index 0 holds the floor of class 1.
    if (const auto it = j.find("ChallengeClass"); it != j.end()) {
        if (it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](const OrderedJson& v) { return v.is_number_integer(); }))
            for (std::size_t i = 0; i < 4; ++i) f.challengeClass[i] = (*it)[i].get<int>();
        else
            report("Floors \"ChallengeClass\" must be four whole numbers, one per question class");
    }
    if (const auto it = j.find("TrueShare"); it != j.end()) {
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
            f.minTrueShare = (*it)[0].get<double>();
            f.maxTrueShare = (*it)[1].get<double>();
        } else {
            report("Floors \"TrueShare\" must be [lowest, highest] share of true statements");
        }
    }
}

// Reads the floors and the two exception lists into out. A bad member is reported and skipped, and
// reading goes on with the next one, so a single run shows the problems of the whole file.
void ReadRulesFile(const SourceFile& source, RuleContent& out, std::vector<Problem>& problems) {
    const auto report = [&](const std::string& rule) { problems.push_back({source.displayPath, "", rule}); };
    std::optional<OrderedJson> root = ParseOrdered(source);
    if (!root || !root->is_object()) {
        // An empty root means the text did not parse; a root that is there but is an array or a
        // plain value gets the other message.
        report(root ? "must be a JSON object with Floors, TipTitleWords and LowContrast" : "not valid JSON");
        return;
    }
    // Set as soon as the root is an object, before its members are looked at, so a mistake in one
    // of them does not switch the style checks off. A file that fails to parse leaves it false.
    out.houseStyle = true;
    for (const auto& [key, value] : root->items()) {
        if (key == "Floors") {
            if (!value.is_object()) {
                report("\"Floors\" must be an object");
                continue;
            }
            // Starts from the defaults and is stored even if some members were reported. Without a
            // "Floors" object, out.floors stays empty, which is not the same as floors of 0.
            ContentFloors floors;
            ReadFloors(value, floors, report);
            out.floors = floors;
            continue;
        }
        if (key != "TipTitleWords" && key != "LowContrast") {
            report("unknown member \"" + key + "\"");
            continue;
        }
        if (!value.is_array()) {
            report("\"" + key + "\" must be an array");
            continue;
        }
        // Both lists have the same shape, two strings and a reason, so one loop reads them and
        // only the member names differ.
        const bool tips = key == "TipTitleWords";
        const char* first = tips ? "Title" : "Picture";
        const char* second = tips ? "Word" : "Emoji";
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto& e = value[i];
            const std::string a = e.is_object() ? StringMember(e, first) : "";
            const std::string b = e.is_object() ? StringMember(e, second) : "";
            // The order matters: a and b are empty when e is not an object, so "Why" is looked up
            // only in a real object. The reason must be there, but it is not stored.
            if (a.empty() || b.empty() || StringMember(e, "Why").empty()) {
                // The problem is placed by list and position, for example "TipTitleWords[2]" for
                // the third entry.
                problems.push_back({source.displayPath, key + "[" + std::to_string(i) + "]",
                                    std::string("needs \"") + first + "\", \"" + second +
                                        "\" and \"Why\" (why the case is fair)"});
                continue;
            }
            // The word is stored folded, so a comparison has to fold its side with FoldText too.
            // Title, picture and emoji are kept as written.
            if (tips)
                out.allowedTipWords.push_back({a, FoldText(b)});
            else
                out.allowedLowContrast.push_back({a, b});
        }
    }
}

}  // namespace

RuleContent ReadRuleContent(const ContentFiles& files, std::vector<Problem>& problems) {
    RuleContent out;
    out.folder = files.folder;
    // The whole name has to match, and at most four digits keeps std::stoi below from overflowing:
    // "chapter03.json" gives 3, "chapter3_old.json" is passed over.
    static const std::regex chapterName("chapter([0-9]{1,4})\\.json");
    for (const SourceFile& source : files.chapters) {
        std::smatch m;
        if (!std::regex_match(source.fileName, m, chapterName)) continue;
        std::optional<OrderedJson> root = ParseOrdered(source);
        if (!root || !root->is_object()) continue;
        RuleChapter chapter;
        chapter.file = source.displayPath;
        chapter.number = std::stoi(m[1].str());
        // The JSON moves into the chapter first; title and card are then read from there, as root
        // no longer holds it.
        chapter.json = std::move(*root);
        chapter.title = StringMember(chapter.json, "Title");
        chapter.card = StringMember(chapter.json, "Card");
        out.chapters.push_back(std::move(chapter));
    }
    // Sorted by number, not by name, so chapter 10 comes after chapter 9 whatever the padding or
    // the order of the files.
    std::sort(out.chapters.begin(), out.chapters.end(),
              [](const RuleChapter& a, const RuleChapter& b) { return a.number < b.number; });
    // Questions point into their chapter's JSON, so they are read once the chapters stay put.
    for (RuleChapter& chapter : out.chapters) {
        const auto list = chapter.json.find("LevelList");
        if (list == chapter.json.end() || !list->is_array()) continue;
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto q = ReadQuestion((*list)[i], chapter.file, static_cast<int>(i), true))
                chapter.questions.push_back(std::move(*q));
    }

    if (files.challenge) {
        // Parsed straight into out, because the questions read below keep pointers into this JSON
        // and a local copy would be gone on return.
        out.challengeJson = ParseOrdered(*files.challenge);
        if (out.challengeJson && out.challengeJson->is_object()) {
            const auto list = out.challengeJson->find("LevelList");
            if (list != out.challengeJson->end() && list->is_array())
                for (std::size_t i = 0; i < list->size(); ++i)
                    if (auto q = ReadQuestion((*list)[i], files.challenge->displayPath, static_cast<int>(i), false))
                        out.challenge.push_back(std::move(*q));
        }
    }

    if (files.infinite) {
        out.infiniteJson = ParseOrdered(*files.infinite);
        const OrderedJson* root = out.infiniteJson ? &*out.infiniteJson : nullptr;
        // The default iterator only fills the other branch. The condition below tests root first,
        // so it is never compared or followed.
        const auto entries = root && root->is_object() ? root->find("LevelDifficultList") : OrderedJson::const_iterator{};
        if (root && root->is_object() && entries != root->end() && entries->is_array())
            for (const auto& entry : *entries) {
                if (!entry.is_object()) continue;
                const int difficulty = IntMember(entry, "Difficult").value_or(0);
                const auto list = entry.find("LevelList");
                if (list == entry.end() || !list->is_array()) continue;
                for (const auto& j : *list) {
                    if (!j.is_object() || !IntMember(j, "ID")) continue;
                    RuleStatement s;
                    s.file = files.infinite->displayPath;
                    s.id = *IntMember(j, "ID");
                    s.difficulty = difficulty;
                    s.label = "statement ID " + std::to_string(s.id) + " (difficulty " + std::to_string(difficulty) + ")";
                    s.tips = StringMember(j, "Tips");
                    s.answer = StringMember(j, "Answer");
                    out.statements.push_back(std::move(s));
                }
            }
    }

    // Asks only that the file parses; the root may be of any type, so users of the JSON must check
    // its shape themselves.
    const auto named = [](const SourceFile& source) -> std::optional<NamedFile> {
        std::optional<OrderedJson> root = ParseOrdered(source);
        if (!root) return std::nullopt;
        return NamedFile{source.fileName, source.displayPath, std::move(*root)};
    };
    for (const SourceFile& source : files.names)
        if (auto f = named(source)) out.names.push_back(std::move(*f));
    // Avatars, the other extras and the spread file share one list, so a check that wants one of
    // them has to pick it by name.
    if (files.avatars)
        if (auto f = named(*files.avatars)) out.extras.push_back(std::move(*f));
    for (const SourceFile& source : files.extras)
        if (auto f = named(source)) out.extras.push_back(std::move(*f));
    if (files.spread)
        if (auto f = named(*files.spread)) out.extras.push_back(std::move(*f));
    if (files.designer) out.designer = ParseOrdered(*files.designer);
    if (files.rules) ReadRulesFile(*files.rules, out, problems);
    return out;
}

}  // namespace reel::rules
