/*
 * Checks questions and chapter layout against fixed rules and turns each breach into a line of
 * text. The small checks only call back with a rule; CheckCatalogue wraps those callbacks so that
 * each line names its record or chapter and lands in one ProblemList. It works in three stages:
 * each record alone, then each chapter's ladder, then comparisons between records. The later
 * stages have less to do once the list is full, which keeps the report short.
 */
#include "core/CatalogueRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace reel::catalogue {

// Trims by moving two indices towards each other, so text of spaces only ends with both equal and
// gives an empty string, which IsBlank relies on. Inner spaces stay: "  The Lion " becomes "the
// lion".
std::string Normalized(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string out = text.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(const std::string& text) { return Normalized(text).empty(); }

bool IsFileName(const std::string& name) {
    // An empty name fails here, so CheckPictureName, for which a missing picture is allowed, tests
    // for empty first.
    if (name.empty() || name.size() > kMaxFileName) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A wrong count does not end the check: the answers present are still examined one by one.
void CheckAnswers(const std::vector<std::string>& answers, const Report& report) {
    const std::size_t count = answers.size();
    if (count < static_cast<std::size_t>(kMinAnswers) || count > static_cast<std::size_t>(kMaxAnswers))
        report("has " + std::to_string(count) + (count == 1 ? " answer" : " answers") + "; a question takes " +
               std::to_string(kMinAnswers) + " to " + std::to_string(kMaxAnswers));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Blank answers are skipped before they reach the set, so two of them are reported as
        // empty and not also as repeats.
        if (IsBlank(answers[i])) {
            report("answer " + std::to_string(i + 1) + " is empty");
            continue;
        }
        // The set holds normalized text while the report quotes the answer as written: after
        // "Jaws", the answer " jaws " is the one reported.
        if (!seen.insert(Normalized(answers[i])).second) report("answer " + Quoted(answers[i]) + " appears twice");
    }
}

void CheckTips(const std::string& tips, const Report& report) {
    if (IsBlank(tips)) report("Tips is empty");
}

void CheckPictureName(const std::string& name, const Report& report) {
    if (!name.empty() && !IsFileName(name))
        report("ImageTips " + Quoted(name) + " may only hold letters, digits, '-' and '_' (at most " +
               std::to_string(kMaxFileName) + ")");
}

void CheckChapterLadder(int chapter, std::span<const LadderPlace> places,
                        const std::function<void(std::size_t index, const std::string& rule)>& atRecord,
                        const Report& atChapter) {
    std::map<int, std::set<int>> orders;  // level -> orders seen
    // The last record that had both a level and an order, so both optionals can be dereferenced
    // below without a test.
    const LadderPlace* previous = nullptr;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LadderPlace& r = places[i];
        if (r.chapter && *r.chapter != chapter)
            atRecord(i, "Chapter " + std::to_string(*r.chapter) + " does not match the file (chapter " +
                            std::to_string(chapter) + ")");
        if (r.level && (*r.level < 1 || *r.level > kLevelsPerChapter))
            atRecord(i, "Level " + std::to_string(*r.level) + " is outside 1.." + std::to_string(kLevelsPerChapter));
        if (r.order && (*r.order < 1 || *r.order > kOrdersPerLevel))
            atRecord(i, "Order " + std::to_string(*r.order) + " is outside 1.." + std::to_string(kOrdersPerLevel));
        // A record lacking either key cannot be placed. It takes no part in the ordering, and the
        // place it was meant to fill is reported as absent at the end.
        if (!r.level || !r.order) continue;
        // Out-of-range values are stored too, but the closing loops look up only the valid levels
        // and orders.
        orders[*r.level].insert(*r.order);
        if (previous) {
            // Pairs compare level first, then order: (2, 1) may follow (1, 3), but (1, 3) after
            // (2, 1) is reported.
            const auto key = std::pair(*r.level, *r.order);
            const auto before = std::pair(*previous->level, *previous->order);
            if (key == before)
                atRecord(i, "repeats the level and order of the record before it");
            else if (key < before)
                atRecord(i, "comes after level " + std::to_string(before.first) + " order " +
                                std::to_string(before.second) + "; records must ascend by chapter, level, order");
        }
        // Moves on even after a misplaced record, so one jump costs one report: in (1, 1), (3, 1),
        // (1, 2), (1, 3) only (1, 2) is named.
        previous = &r;
    }
    for (int level = 1; level <= kLevelsPerChapter; ++level) {
        const auto it = orders.find(level);
        // An absent level gets a single line instead of one more for each of its orders.
        if (it == orders.end()) {
            atChapter("chapter " + std::to_string(chapter) + " has no level " + std::to_string(level));
            continue;
        }
        for (int order = 1; order <= kOrdersPerLevel; ++order)
            if (!it->second.contains(order))
                atChapter("level " + std::to_string(level) + " has no order " + std::to_string(order));
    }
}

namespace {

// Collects problems up to a limit, so a hostile catalogue of a million bad records
// costs a bounded report.
class ProblemList {
public:
    explicit ProblemList(std::size_t limit) : m_limit(limit) {}
    void Add(std::string problem) {
        // Past the limit the text is dropped and only the fact that there was more is kept.
        if (m_problems.size() < m_limit) m_problems.push_back(std::move(problem));
        else m_more = true;
    }
    bool Full() const { return m_problems.size() >= m_limit; }
    // Empties the collector into the result, so it must be the last call on it.
    std::vector<std::string> Take() {
        if (m_more) m_problems.push_back("... and more");
        // A member is not moved implicitly on return; without the move the whole list would be
        // copied.
        return std::move(m_problems);
    }

private:
    std::size_t m_limit;
    bool m_more = false;
    std::vector<std::string> m_problems;
};

std::string Label(const LevelItem& item) {
    return "record ID " + std::to_string(item.ID) + " (chapter " + std::to_string(item.Chapter) + " level " +
           std::to_string(item.Level) + " order " + std::to_string(item.Order) + ")";
}

}  // namespace

std::vector<std::string> CheckCatalogue(const LevelConfig& catalogue, std::size_t limit) {
    ProblemList problems(limit);
    const std::vector<LevelItem>& list = catalogue.LevelList;
    if (list.empty()) {
        problems.Add("the catalogue has no questions");
        return problems.Take();
    }

    // Per record, and the IDs: a record's ID is its position in the catalogue.
    for (std::size_t i = 0; i < list.size() && !problems.Full(); ++i) {
        const LevelItem& item = list[i];
        const auto at = [&](const std::string& rule) { problems.Add(Label(item) + ": " + rule); };
        // IDs start at 0 without gaps. With IDs 0, 1, 3, 4, both the third and fourth records are
        // reported, since 2 and 3 were expected.
        if (item.ID < 0 || static_cast<std::size_t>(item.ID) != i)
            at("ID " + std::to_string(item.ID) + " is out of sequence: expected " + std::to_string(i));
        CheckAnswers(item.Answer, at);
        CheckTips(item.Tips, at);
        CheckPictureName(item.ImageTips, at);
    }

    // The ladder, chapter by chapter: chapters run 1, 2, ... in catalogue order.
    std::size_t begin = 0;
    int expected = 1;
    while (begin < list.size() && !problems.Full()) {
        // The records from begin up to, but not including, end form one unbroken run of a chapter.
        // A chapter split in two, as in 1, 2, 1, fails at the third run, where 3 is expected.
        const int chapter = list[begin].Chapter;
        std::size_t end = begin;
        while (end < list.size() && list[end].Chapter == chapter) ++end;
        if (chapter != expected) {
            problems.Add(Label(list[begin]) + ": chapter " + std::to_string(chapter) + " comes where chapter " +
                         std::to_string(expected) + " should");
            // Leaves only the ladder stage; the comparisons across the catalogue still run.
            break;  // everything after it would be reported too
        }
        std::vector<LadderPlace> places;
        places.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) places.push_back({list[i].Chapter, list[i].Level, list[i].Order});
        // The ladder counts from the start of this run, so begin is added back to find the record
        // in the whole list.
        CheckChapterLadder(
            chapter, places,
            [&](std::size_t index, const std::string& rule) { problems.Add(Label(list[begin + index]) + ": " + rule); },
            [&](const std::string& rule) { problems.Add("chapter " + std::to_string(chapter) + ": " + rule); });
        begin = end;
        ++expected;
    }

    // Across the catalogue: pictures share one cache folder; a wrong answer that is
    // another question's right answer gives that question away.
    std::map<std::string, const LevelItem*> pictures;
    // Filled completely before any wrong answer is looked up, because the matching question may
    // come later. The pointers refer to the catalogue's own records, which do not change during
    // the check.
    std::map<std::string, const LevelItem*> rightAnswers;
    for (const LevelItem& item : list) {
        if (!item.ImageTips.empty()) {
            // emplace keeps the existing entry, so a third use of a picture also names the first
            // record that used it.
            const auto [it, fresh] = pictures.emplace(item.ImageTips, &item);
            if (!fresh)
                problems.Add(Label(item) + ": ImageTips " + Quoted(item.ImageTips) + " is already used by record ID " +
                             std::to_string(it->second->ID));
        }
        if (!item.Answer.empty() && !IsBlank(item.Answer[0])) rightAnswers.emplace(Normalized(item.Answer[0]), &item);
    }
    for (const LevelItem& item : list) {
        if (problems.Full()) break;
        for (std::size_t i = 1; i < item.Answer.size(); ++i) {
            const std::string wrong = Normalized(item.Answer[i]);
            // A repeat of the question's own right answer is already reported by CheckAnswers.
            // Skipping it also means that a match found below belongs to a different record.
            if (wrong.empty() || wrong == Normalized(item.Answer[0])) continue;
            const auto it = rightAnswers.find(wrong);
            if (it != rightAnswers.end())
                problems.Add(Label(item) + ": wrong answer " + Quoted(item.Answer[i]) +
                             " is the right answer of record ID " + std::to_string(it->second->ID));
        }
    }
    return problems.Take();
}

}  // namespace reel::catalogue
