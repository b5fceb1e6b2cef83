/*
 * Holds the house style checks for challenge questions, infinite statements and name lists, with
 * one entry point for each kind of content. The entry points only read the content they get and
 * append to the caller's problem list, so none depends on another having run. Faults of a single
 * record are reported while walking the records, which also gathers what needs the whole set: tips
 * and rebuses already met, and counts per class or difficulty. The challenge and infinite checks
 * then compare those counts with the required minimums.
 */
#include "tools/content/ModeRules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "tools/content/CheckHelpers.h"
#include "tools/content/LadderRules.h"

namespace reel::rules {
namespace {

using checks::Quoted;

constexpr std::size_t kMaxTextTip = 110;
constexpr std::size_t kMaxStatement = 120;
// Indexed by difficulty minus 1, so difficulty 5 needs 7 statements. These minimums apply even
// when content.floors is unset.
constexpr std::array<int, 5> kFirstClimb = {5, 6, 6, 6, 7};
const std::vector<std::string> kChallengeMembers = {"ID",     "Chapter", "Level",     "Order", "Tips",
                                                    "Answer", "Diamond", "ImageTips", "Picture"};

// The empty test must come first, because front() and back() need a character. A trailing space
// fails as well, since the last character has to be the full stop.
bool IsTrimmedSentence(const std::string& s) {
    return !s.empty() && s.front() != ' ' && s.back() == '.' && s.find("  ") == std::string::npos;
}

// Code points that join or modify emoji into sequences the font check cannot vouch for.
std::vector<std::string> SequenceParts(const std::string& emoji) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < emoji.size();) {
        const auto b = static_cast<unsigned char>(emoji[i]);
        // The lead byte tells the length of the UTF-8 sequence, and the mask below keeps its
        // payload bits. For the bytes E2 80 8D the length is 3, the mask 0x7F >> 3 = 0x0F leaves
        // 2, and shifting in six bits from each of the other two bytes gives 0x200D, named
        // "U+200D".
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        // The size test keeps a sequence cut off at the end of the string from being read past its
        // last byte.
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < emoji.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(emoji[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        // In order: the zero width joiner, the skin tones, the regional indicators that pair up
        // into flags, the enclosing keycap and the tag characters.
        if (cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0x1F1E6 && cp <= 0x1F1FF) || cp == 0x20E3 ||
            (cp >= 0xE0020 && cp <= 0xE007F))
            out.push_back(name);
    }
    return out;
}

// Rounds to a whole percent for messages only: 0.396 reads "40%", while the caller compares the
// unrounded share.
std::string Percent(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", v * 100);
    return buf;
}

}  // namespace

void CheckChallengeStyle(const RuleContent& content, std::vector<Problem>& problems) {
    // Each map leads from a folded tip or rebus key to the first question that holds it. The
    // pointers refer to elements of content.challenge, which must not change during the walk.
    std::map<std::string, const RuleQuestion*> tips, rebuses;
    std::array<int, 4> perClass{};
    std::string file;
    for (const RuleQuestion& q : content.challenge) {
        file = q.file;
        const auto report = [&](const std::string& rule) { problems.push_back({q.file, q.label, rule}); };
        if (q.json)
            if (auto order = MemberOrderProblem(*q.json, kChallengeMembers)) report(*order);
        // The range test keeps the index inside perClass. A question of another level is left out
        // of the class counts but still counts towards the total at the end.
        if (q.level >= 1 && q.level <= 4) {
            // No grouping by class: new questions are appended after the last, whatever their
            // class, so the IDs and picture names already out stay put.
            ++perClass[static_cast<std::size_t>(q.level - 1)];
        }
        CheckTitleStyle(q, problems);
        const bool picture = !q.imageTips.empty();
        if (!q.tips.empty()) {
            // The limit depends on whether the question has a picture, and the message below names
            // the case that applied.
            const std::size_t limit = picture ? kMaxPictureTip : kMaxTextTip;
            if (!IsTrimmedSentence(q.tips)) report("Tips must be one trimmed sentence ending with a full stop");
            if (CharCount(q.tips) > limit)
                report("Tips has " + std::to_string(CharCount(q.tips)) + " characters (at most " +
                       std::to_string(limit) + (picture ? " under a picture)" : " for a text-only question)"));
            if (!q.answers.empty() && ContainsWords(q.tips, q.answers[0]))
                report("Tips gives away the title " + Quoted(q.answers[0]));
            // emplace leaves an existing entry alone, so a third copy of a tip is reported against
            // the first one, not the second. Tips are compared folded but reported by record ID.
            const auto [it, fresh] = tips.emplace(FoldText(q.tips), &q);
            if (!fresh) report("same Tips as record ID " + std::to_string(it->second->id));
        }
        if (q.emoji) {
            for (const std::string& part : SequenceParts(*q.emoji))
                report("Picture Emoji holds " + part +
                       "; a challenge rebus takes single emoji (no joined, skin-toned, flag or keycap sequences)");
            const auto [it, fresh] = rebuses.emplace(RebusKey(*q.emoji), &q);
            if (!fresh) report("same rebus as record ID " + std::to_string(it->second->id));
        }
        if (q.card)
            if (auto problem = CardProblem(*q.card)) report(*problem);
    }
    // The remaining checks concern the catalogue as a whole and are reported under the file of the
    // last question; without questions there is no file to name.
    if (!content.floors || file.empty()) return;
    for (std::size_t c = 0; c < 4; ++c)
        if (perClass[c] < content.floors->challengeClass[c])
            problems.push_back({file, "",
                                "class " + std::to_string(c + 1) + " holds " + std::to_string(perClass[c]) +
                                    " questions; at least " + std::to_string(content.floors->challengeClass[c])});
    if (static_cast<int>(content.challenge.size()) < content.floors->challenge)
        problems.push_back({file, "",
                            std::to_string(content.challenge.size()) + " questions; at least " +
                                std::to_string(content.floors->challenge)});
}

void CheckInfiniteStyle(const RuleContent& content, std::vector<Problem>& problems) {
    // This walk over the raw JSON checks member order, which the parsed statements used further
    // down do not show. Parts of the wrong type are passed over.
    if (!content.infiniteJson || !content.infiniteJson->is_object()) return;
    std::string file;
    const auto entries = content.infiniteJson->find("LevelDifficultList");
    if (entries != content.infiniteJson->end() && entries->is_array())
        for (const auto& entry : *entries) {
            if (!entry.is_object()) continue;
            // dump() gives the value as JSON text whatever its type, so an entry can be named even
            // when its Difficult is not a number.
            const std::string name =
                "difficulty " + (entry.contains("Difficult") ? entry["Difficult"].dump() : std::string("?"));
            for (const RuleStatement& s : content.statements) file = s.file;
            if (auto order = MemberOrderProblem(entry, {"Difficult", "LevelList"}))
                problems.push_back({file, name, *order});
            const auto list = entry.find("LevelList");
            if (list == entry.end() || !list->is_array()) continue;
            for (const auto& j : *list)
                if (auto order = MemberOrderProblem(j, {"ID", "Tips", "Answer", "Difficult"}))
                    problems.push_back({file, name + " statement " + (j.contains("ID") ? j["ID"].dump() : "?"), *order});
        }
    // Both arrays are indexed by difficulty minus 1; trues counts the part of counts whose answer
    // is exactly "TRUE".
    std::array<int, 5> counts{}, trues{};
    for (const RuleStatement& s : content.statements) {
        file = s.file;
        if (!s.tips.empty()) {
            if (!IsTrimmedSentence(s.tips))
                problems.push_back({s.file, s.label, "Tips must be one trimmed sentence ending with a full stop"});
            if (CharCount(s.tips) > kMaxStatement)
                problems.push_back({s.file, s.label,
                                    "Tips has " + std::to_string(CharCount(s.tips)) + " characters (at most " +
                                        std::to_string(kMaxStatement) + ")"});
        }
        if (s.difficulty >= 1 && s.difficulty <= 5) {
            ++counts[static_cast<std::size_t>(s.difficulty - 1)];
            trues[static_cast<std::size_t>(s.difficulty - 1)] += s.answer == "TRUE";
        }
    }
    if (file.empty()) return;
    int total = 0;
    for (std::size_t d = 0; d < 5; ++d) {
        const std::string name = "difficulty " + std::to_string(d + 1);
        total += counts[d];
        // The stricter of the two minimums wins. With 6 statements per difficulty in the floors,
        // difficulty 1 needs max(5, 6) = 6 and difficulty 5 needs max(7, 6) = 7; the remark about
        // the first climb is added only when the result equals that climb's number.
        const int floor = std::max(kFirstClimb[d], content.floors ? content.floors->statementsPerDifficulty : 0);
        if (counts[d] < floor)
            problems.push_back({file, name,
                                "holds " + std::to_string(counts[d]) + " statements; at least " + std::to_string(floor) +
                                    (floor == kFirstClimb[d] ? " (a run's first climb asks that many)" : "")});
        // An empty difficulty has no share, and the test also avoids dividing by zero.
        if (content.floors && counts[d] > 0) {
            const double share = static_cast<double>(trues[d]) / counts[d];
            // The small tolerance lets a share that lies exactly on a bound pass despite
            // floating-point rounding, such as 2 true out of 5 against a minimum of 0.4.
            if (share + 1e-9 < content.floors->minTrueShare || share - 1e-9 > content.floors->maxTrueShare)
                problems.push_back({file, name,
                                    Percent(share) + " of the statements are true; keep it between " +
                                        Percent(content.floors->minTrueShare) + " and " +
                                        Percent(content.floors->maxTrueShare)});
        }
    }
    if (content.floors && total < content.floors->statements)
        problems.push_back({file, "",
                            std::to_string(total) + " statements in all; at least " +
                                std::to_string(content.floors->statements)});
}

void CheckNameStyle(const RuleContent& content, std::vector<Problem>& problems) {
    static const std::set<std::string> codes = {"en", "de", "fr", "es", "jp", "pt", "ru", "ro", "ab", "it"};
    for (const NamedFile& f : content.names) {
        const auto report = [&](const std::string& rule) { problems.push_back({f.file, "", rule}); };
        // The 11 taken off is the length of "names_" (6) plus ".json" (5): "names_en.json" has 13
        // characters, so 2 are kept, "en". A name with both ends has at least 11 characters, so
        // the subtraction cannot wrap; any other name gives an empty code, which the set does not
        // hold.
        const std::string code = f.fileName.starts_with("names_") && f.fileName.ends_with(".json")
                                     ? f.fileName.substr(6, f.fileName.size() - 11)
                                     : "";
        if (!codes.contains(code))
            report("names a list by " + Quoted(code) +
                   ", which is no language's text code (en, de, fr, es, jp, pt, ru, ro, ab, it)");
        if (auto order = MemberOrderProblem(f.json, {"BoyNameList", "GirlNameList"})) report(*order);
        if (!f.json.is_object()) continue;
        for (const char* list : {"BoyNameList", "GirlNameList"}) {
            const auto it = f.json.find(list);
            if (it == f.json.end() || !it->is_array()) continue;
            // The minimum applies to each of the two lists separately, and the array's size counts
            // entries of any type.
            const std::size_t need = code == "en" ? 10 : 1;
            if (it->size() < need)
                report(std::string(list) + " holds " + std::to_string(it->size()) + " names; at least " +
                       std::to_string(need));
            for (const auto& n : *it) {
                if (!n.is_string()) continue;
                const std::string name = n.get<std::string>();
                if (name.empty()) continue;  // the record check reports an empty name
                const std::size_t length = CharCount(name);
                if (length < 3 || length > 16) report("name " + Quoted(name) + " must have 3 to 16 characters");
                // The test runs on bytes: below 0x21 lie the space and the control characters, and
                // 0x7F is delete. The cast matters where char is signed, as the bytes of accented
                // letters would otherwise be negative and count as control characters.
                if (std::any_of(name.begin(), name.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x21 || c == 0x7F; }))
                    report("name " + Quoted(name) + " holds spaces or control characters");
            }
        }
    }
}

}  // namespace reel::rules
