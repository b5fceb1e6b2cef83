/*
 * Checks the challenge's question file and collects the entries read from it. ValidateChallenge
 * reads all records first, then walks them in file order to compare each with its expected ID,
 * picture name, class and order, and last runs the checks that need the whole list. Problems do
 * not stop the walk; only a file that does not parse, or has no LevelList array, ends early and
 * without entries.
 */
#include "tools/content/ChallengeValidator.h"

#include <cstdio>
#include <map>

#include "tools/content/QuestionRecords.h"

namespace reel {
namespace {

using checks::json;
using checks::QuestionRecord;
using checks::Quoted;

// What each class holds, as the challenge's round draws it.
struct QuestionClass {
    const char* name;
    bool picture;
    int minAnswers;
    int maxAnswers;
};
// Indexed by Level - 1, so the rows must stay in class order and their number must match
// kChallengeClasses.
constexpr QuestionClass kClasses[kChallengeClasses] = {
    {"warm-up", true, 2, 2},
    {"picture", true, 3, 4},
    {"plot", false, 4, 4},
    {"star question", false, 4, 4},
};

// The level must already be known to lie in 1 to kChallengeClasses, as it indexes the table
// unchecked.
std::string ClassName(int level) { return "class " + std::to_string(level) + " (" + kClasses[level - 1].name + ")"; }

// Gives "2" for the warm-up class and "3 or 4" for the picture class.
std::string AnswerRange(const QuestionClass& c) {
    return c.minAnswers == c.maxAnswers ? std::to_string(c.minAnswers)
                                        : std::to_string(c.minAnswers) + " or " + std::to_string(c.maxAnswers);
}

}  // namespace

// IDs count from 0 and picture names from 1: ID 0 gives "c0001" and ID 56 gives "c0057". Four
// digits is a minimum width, so a longer number is not cut.
std::string ChallengePictureName(int id) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "c%04d", id + 1);
    return buf;
}

Validation ValidateChallenge(const SourceFile& source, const std::set<std::string>& mainPictures,
                             const ValidateOptions& options) {
    Validation out;
    const auto fileProblem = [&](const std::string& rule) { out.problems.push_back({source.displayPath, "", rule}); };
    const auto report = [&](const QuestionRecord& r, const std::string& rule) {
        out.problems.push_back({source.displayPath, r.label, rule});
    };
    const std::optional<json> root = checks::ParseSource(source, out.problems);
    if (!root) return out;
    if (!root->is_object()) {
        fileProblem("must be a JSON object with LevelList");
        return out;
    }
    checks::ReportUnknownMembers(*root, {"LevelList"}, fileProblem);
    const auto list = root->find("LevelList");
    if (list == root->end() || !list->is_array()) {
        fileProblem("\"LevelList\" must be an array of records");
        return out;
    }

    // Filled completely before the loop below takes addresses of its elements; adding a record
    // later could move them and leave the pointers in placed dangling.
    std::vector<QuestionRecord> records;
    for (std::size_t i = 0; i < list->size(); ++i)
        records.push_back(checks::ReadQuestionRecord((*list)[i], i, checks::RecordNaming::Challenge, options, report));

    std::map<int, int> ordersSeen;  // class -> questions so far
    std::vector<checks::PlacedRecord> placed;
    for (const QuestionRecord& r : records) {
        // Placed before any check can skip the record, so one with a missing or wrong Level still
        // takes part in the uniqueness checks after the loop.
        placed.push_back({&source.displayPath, &r});
        // The expected ID is the position in the list, from 0, so removing a record from the
        // middle shifts the ID expected of each one after it.
        if (r.id && *r.id != static_cast<int>(r.index))
            report(r, "ID " + std::to_string(*r.id) + " is out of sequence: expected " + std::to_string(r.index));
        if (r.chapter && *r.chapter != 1)
            report(r, "Chapter " + std::to_string(*r.chapter) + " must be 1 (the challenge has no chapters)");
        // Tests on item values wait for a complete record, so that a default left by a failed read
        // is not judged as if it had been written.
        if (r.complete && r.item.Diamond != 0)
            report(r, "Diamond is " + std::to_string(r.item.Diamond) + "; a right answer in the challenge pays 0");
        if (r.id && !r.item.ImageTips.empty() && r.item.ImageTips != ChallengePictureName(*r.id))
            report(r, "ImageTips " + Quoted(r.item.ImageTips) + " should be " + Quoted(ChallengePictureName(*r.id)) +
                          " (c and the ID + 1 in four digits)");
        if (!r.item.ImageTips.empty() && mainPictures.contains(r.item.ImageTips))
            report(r, "ImageTips " + Quoted(r.item.ImageTips) + " is also a main ladder picture");
        if (!r.level) continue;
        if (*r.level < 1 || *r.level > kChallengeClasses) {
            report(r, "Level " + std::to_string(*r.level) + " is no question class: 1 to " +
                          std::to_string(kChallengeClasses));
            continue;
        }
        const QuestionClass& c = kClasses[*r.level - 1];
        // Counts the records of the class, not their Order values, so one wrong number does not
        // spread: orders 1, 5, 3 give a single problem, expected 2. Classes may be mixed in the
        // file, as each has its own count.
        const int expectedOrder = ++ordersSeen[*r.level];
        if (r.order && *r.order != expectedOrder)
            report(r, "Order " + std::to_string(*r.order) + " is out of sequence in " + ClassName(*r.level) +
                          ": expected " + std::to_string(expectedOrder));
        const int answers = static_cast<int>(r.item.Answer.size());
        // Speaks only of counts within the general limits that do not suit the class, such as
        // three answers in a plot question.
        if (r.complete && answers >= kMinAnswers && answers <= kMaxAnswers &&
            (answers < c.minAnswers || answers > c.maxAnswers))
            report(r, ClassName(*r.level) + " takes " + AnswerRange(c) + " answers, not " + std::to_string(answers));
        if (r.complete && c.picture && r.item.ImageTips.empty())
            report(r, ClassName(*r.level) + " needs a picture: ImageTips and Picture");
        if (r.complete && !c.picture && !r.item.ImageTips.empty())
            report(r, ClassName(*r.level) + " is text only: ImageTips must be empty");
    }
    checks::CheckPictureNamesUnique(
        placed, [&](const checks::PlacedRecord& p, const std::string& rule) { report(*p.record, rule); });
    checks::CheckRightAnswersOnce(
        placed, [&](const checks::PlacedRecord& p, const std::string& rule) { report(*p.record, rule); });
    checks::CheckWrongAnswersAreNoRightAnswer(
        placed, [&](const checks::PlacedRecord& p, const std::string& rule) { report(*p.record, rule); });
    // Only records with a valid Level were counted, so a class whose questions all carry a wrong
    // Level is reported as empty too.
    for (int level = 1; level <= kChallengeClasses; ++level)
        if (!ordersSeen.contains(level))
            fileProblem(ClassName(level) + " has no questions; a round draws from every class");

    // Every record gives an entry, even one with problems, so callers must look at problems before
    // relying on the entries.
    for (const QuestionRecord& r : records) out.entries.push_back({r.item, r.picture});
    return out;
}

}  // namespace reel
