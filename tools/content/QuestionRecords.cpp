/*
 * Reads question records from JSON and applies the rules that hold within one record, then offers
 * checks that compare records across a catalogue. ReadQuestionRecord fills a QuestionRecord, names
 * it, collects member problems first and then passes it to CheckAnswers and CheckPicture, so
 * content rules run only on members that could be read. The three catalogue checks take records
 * already read, and remember the first holder of a name or answer in a map, so a later clash can
 * point back to it. Problems leave through the report callbacks; nothing here stops at the first
 * one.
 */
#include "tools/content/QuestionRecords.h"

#include <algorithm>
#include <map>
#include <set>

namespace reel::checks {
namespace {

// Sets both labels from the keys read so far, so it must run before the first report on the
// record. The lambda n dereferences without a check; each use stands behind a test that the key is
// set.
void Name(QuestionRecord& r, RecordNaming naming) {
    const auto n = [](const std::optional<int>& v) { return std::to_string(*v); };
    // The long form needs all its keys. A ladder record with ID 29 but no Order falls through to
    // "record at index 4", while shortLabel still says "record ID 29".
    if (naming == RecordNaming::Ladder && r.id && r.chapter && r.level && r.order)
        r.label = "record ID " + n(r.id) + " (chapter " + n(r.chapter) + " level " + n(r.level) + " order " +
                  n(r.order) + ")";
    else if (naming == RecordNaming::Challenge && r.id && r.level && r.order)
        r.label = "record ID " + n(r.id) + " (class " + n(r.level) + " order " + n(r.order) + ")";
    else
        r.label = "record at index " + std::to_string(r.index);
    r.shortLabel = r.id ? "record ID " + n(r.id) : "record at index " + std::to_string(r.index);
}

// Expects Answer to have been read as an array of strings. An empty array is legal here and is
// reported through the count.
void CheckAnswers(const QuestionRecord& r, const RecordReport& report) {
    const auto& answers = r.item.Answer;
    const int count = static_cast<int>(answers.size());
    if (count < kMinAnswers || count > kMaxAnswers)
        report(r, "has " + std::to_string(count) + (count == 1 ? " answer" : " answers") + "; a question takes " +
                      std::to_string(kMinAnswers) + " to " + std::to_string(kMaxAnswers));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // A blank answer is skipped before the duplicate test, so two blanks give two "is empty"
        // problems and no "appears twice".
        if (IsBlank(answers[i])) {
            report(r, "answer " + std::to_string(i + 1) + " is empty");
            continue;
        }
        // Compares the normalized text but quotes the answer as written. A third copy is reported
        // again, because the set already holds the first.
        if (!seen.insert(Normalized(answers[i])).second) report(r, "answer " + Quoted(answers[i]) + " appears twice");
    }
}

// Call only when ImageTips was read as a string and Picture is either absent or well formed. Under
// that condition an unset r.picture means that there is no Picture at all.
void CheckPicture(const QuestionRecord& r, bool hasPicture, const ValidateOptions& options,
                  const RecordReport& report) {
    const std::string& name = r.item.ImageTips;
    if (name.empty()) {
        if (hasPicture) report(r, "has a Picture but no ImageTips to name it");
        return;
    }
    if (!IsFileName(name))
        report(r, "ImageTips " + Quoted(name) + " may only hold letters, digits, '-' and '_' (at most " +
                      std::to_string(kMaxFileName) + ")");
    if (!r.picture) {
        report(r, "ImageTips " + Quoted(name) + " has no Picture to draw");
        return;
    }
    CheckRebus(r.picture->emoji, kMaxEmoji, options, "Picture Emoji", "Picture",
               [&](const std::string& rule) { report(r, rule); });
}

}  // namespace

// Works in a fixed order: keys, label, member problems, content rules. It returns a record even
// for broken input; callers tell a sound one by its complete flag.
QuestionRecord ReadQuestionRecord(const json& j, std::size_t index, RecordNaming naming, const ValidateOptions& options,
                                  const RecordReport& report) {
    QuestionRecord r;
    r.index = index;
    if (!j.is_object()) {
        r.complete = false;
        Name(r, naming);
        report(r, "must be a JSON object");
        return r;
    }
    // The keys first, so every later problem can name the record.
    const auto readInt = [&](const char* name) -> std::optional<int> {
        // Missing and mistyped members both come back as nullopt, and so does 3.0, since only JSON
        // integers count. requireInt tells the two cases apart later.
        const auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int>();
    };
    r.id = readInt("ID");
    r.chapter = readInt("Chapter");
    r.level = readInt("Level");
    r.order = readInt("Order");
    Name(r, naming);

    std::vector<std::string> shape;  // member problems, reported in field order
    // A main question also says how hard it is (the authoring rules check the value).
    if (naming == RecordNaming::Ladder)
        ReportUnknownMembers(j,
                             {"ID", "Chapter", "Level", "Order", "Tips", "Answer", "Diamond", "ImageTips", "Picture",
                              "Difficulty"},
                             [&](const std::string& rule) { shape.push_back(rule); });
    else
        ReportUnknownMembers(j, {"ID", "Chapter", "Level", "Order", "Tips", "Answer", "Diamond", "ImageTips", "Picture"},
                             [&](const std::string& rule) { shape.push_back(rule); });
    // Uses j.contains to choose the wording: a key that is present but unread has the wrong type.
    const auto requireInt = [&](const char* name, const std::optional<int>& v) {
        if (v) return;
        shape.push_back(j.contains(name) ? Quoted(name) + " must be a whole number" : "missing " + Quoted(name));
    };
    requireInt("ID", r.id);
    requireInt("Chapter", r.chapter);
    requireInt("Level", r.level);
    requireInt("Order", r.order);
    // The item gets 0 for an unread key, which looks like a real number there. Test the optionals
    // in the record, not the item, to learn whether a key was read.
    r.item.ID = r.id.value_or(0);
    r.item.Chapter = r.chapter.value_or(0);
    r.item.Level = r.level.value_or(0);
    r.item.Order = r.order.value_or(0);

    // Returns true only when it stored a string. Otherwise out keeps its old value and one problem
    // is added to shape.
    const auto readString = [&](const char* name, std::string& out) {
        const auto it = j.find(name);
        if (it == j.end()) {
            shape.push_back("missing " + Quoted(name));
        } else if (!it->is_string()) {
            shape.push_back(Quoted(name) + " must be a string");
        } else {
            out = it->get<std::string>();
            return true;
        }
        return false;
    };
    const bool haveTips = readString("Tips", r.item.Tips);
    bool haveAnswers = false;
    if (const auto it = j.find("Answer"); it == j.end()) {
        shape.push_back("missing \"Answer\"");
    } else if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& a) { return a.is_string(); })) {
        shape.push_back("\"Answer\" must be an array of strings");
    } else {
        // Reached only when each element is a string. An empty array passes that test too, so
        // CheckAnswers sees it and reports 0 answers.
        for (const json& a : *it) r.item.Answer.push_back(a.get<std::string>());
        haveAnswers = true;
    }
    const std::optional<int> diamond = readInt("Diamond");
    requireInt("Diamond", diamond);
    r.item.Diamond = diamond.value_or(0);
    const bool haveImage = readString("ImageTips", r.item.ImageTips);
    bool havePicture = true;  // absent or well formed
    if (const auto it = j.find("Picture"); it != j.end()) {
        // A Picture that is present but unreadable leaves havePicture false, which skips
        // CheckPicture; it would otherwise claim that the record has no Picture to draw.
        r.picture = ReadPictureSpec(*it, shape);
        havePicture = r.picture.has_value();
    }

    // Set before the content rules run, so complete speaks of members and types only: a record
    // with blank Tips is still complete.
    r.complete = shape.empty();
    for (const std::string& rule : shape) report(r, rule);
    // The have flags keep a missing or mistyped member from being reported a second time as empty.
    if (haveTips && IsBlank(r.item.Tips)) report(r, "Tips is empty");
    if (haveAnswers) CheckAnswers(r, report);
    if (haveImage && havePicture) CheckPicture(r, j.contains("Picture"), options, report);
    return r;
}

// Compares names exactly, without normalizing. emplace keeps the first record, so a second and a
// third use both point to it. The map stores pointers, so the records must stay in place during
// the call.
void CheckPictureNamesUnique(const std::vector<PlacedRecord>& records, const PlacedReport& report) {
    std::map<std::string, const QuestionRecord*> pictures;
    for (const PlacedRecord& p : records) {
        const std::string& name = p.record->item.ImageTips;
        if (name.empty()) continue;
        const auto [it, fresh] = pictures.emplace(name, p.record);
        if (!fresh) report(p, "ImageTips " + Quoted(name) + " is already used by " + it->second->shortLabel);
    }
}

// Needs two passes: a wrong answer may belong to a record listed later, so all right answers are
// gathered before any is looked up. By convention answers[0] is the right one.
void CheckWrongAnswersAreNoRightAnswer(const std::vector<PlacedRecord>& records, const PlacedReport& report) {
    std::map<std::string, const QuestionRecord*> rightAnswers;
    for (const PlacedRecord& p : records) {
        const auto& answers = p.record->item.Answer;
        if (!answers.empty() && !IsBlank(answers[0])) rightAnswers.emplace(Normalized(answers[0]), p.record);
    }
    for (const PlacedRecord& p : records) {
        const auto& answers = p.record->item.Answer;
        for (std::size_t i = 1; i < answers.size(); ++i) {
            // A wrong answer equal to the record's own right answer is a duplicate within the
            // record, which CheckAnswers covers. Without this test the record could be reported
            // against itself.
            if (IsBlank(answers[i]) || Normalized(answers[i]) == Normalized(answers[0])) continue;
            const auto it = rightAnswers.find(Normalized(answers[i]));
            if (it != rightAnswers.end())
                report(p, "wrong answer " + Quoted(answers[i]) + " is the right answer of " + it->second->shortLabel);
        }
    }
}

void CheckRightAnswersOnce(const std::vector<PlacedRecord>& records, const PlacedReport& report) {
    std::map<std::string, const QuestionRecord*> rightAnswers;
    for (const PlacedRecord& p : records) {
        const auto& answers = p.record->item.Answer;
        // Blank right answers are left out, or two unfinished records would count as sharing a
        // film.
        if (answers.empty() || IsBlank(answers[0])) continue;
        const auto [it, fresh] = rightAnswers.emplace(Normalized(answers[0]), p.record);
        if (!fresh)
            report(p,
                   "right answer " + Quoted(answers[0]) + " is already the right answer of " + it->second->shortLabel);
    }
}

}  // namespace reel::checks
