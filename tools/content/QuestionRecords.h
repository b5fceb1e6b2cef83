#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/CheckHelpers.h"

// The question record both the main ladder and the challenge use, and the rules that
// hold for every catalogue of them.
namespace reel::checks {

// How problems name a record: by chapter, level and order on the main ladder, by
// question class and order in the challenge.
enum class RecordNaming { Ladder, Challenge };

// One record as far as it could be read; the keys stay unset when missing or mistyped.
struct QuestionRecord {
    std::size_t index = 0;  // within its list
    std::optional<int> id, chapter, level, order;
    LevelItem item;
    std::optional<PictureSpec> picture;
    bool complete = true;    // every member present and well typed
    std::string label;       // "record ID 29 (chapter 3 level 2 order 3)", or "record at index 4"
    std::string shortLabel;  // "record ID 29"
};

using RecordReport = std::function<void(const QuestionRecord&, const std::string& rule)>;

// Reads one record and checks what holds for every question: known, well-typed members;
// Tips not empty; 2 to 4 answers, none empty, no two alike; ImageTips a file name with a
// Picture of 1 to maxEmoji emoji the font has, and no Picture without ImageTips.
QuestionRecord ReadQuestionRecord(const json& j, std::size_t index, RecordNaming naming, const ValidateOptions& options,
                                  const RecordReport& report);

// A record with the file it came from, for checks across a catalogue.
struct PlacedRecord {
    const std::string* file;
    const QuestionRecord* record;
};
using PlacedReport = std::function<void(const PlacedRecord&, const std::string& rule)>;

// No picture name twice (they share one folder on the device and on the server).
void CheckPictureNamesUnique(const std::vector<PlacedRecord>& records, const PlacedReport& report);
// A wrong answer that is another question's right answer gives that question away.
void CheckWrongAnswersAreNoRightAnswer(const std::vector<PlacedRecord>& records, const PlacedReport& report);
// No film is the right answer of two questions.
void CheckRightAnswersOnce(const std::vector<PlacedRecord>& records, const PlacedReport& report);

}  // namespace reel::checks
