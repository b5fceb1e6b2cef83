/*
 * Pins the exact wording, order and number of the problems ValidateCatalogue reports. Each table
 * row takes a good two-chapter fixture, breaks it in one way and lists the lines expected; the
 * fixture's JSON is edited first and turned into source files afterwards. Separate tests feed in
 * good catalogues and check that nothing is reported and that the entries come out complete and in
 * order.
 */
#include "tools/content/Validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

using testing::FixtureCatalogue;
using testing::FixtureChapter;
using testing::Json;

// Flattens problems to their printed text, so the tables cover path, record label and message in
// one comparison.
std::vector<std::string> Lines(const Validation& v) {
    std::vector<std::string> out;
    for (const Problem& p : v.problems) out.push_back(p.Text());
    return out;
}

// Record `id` of a two-chapter fixture (12 questions a chapter).
Json& Record(std::vector<FixtureChapter>& c, int id) { return c[static_cast<std::size_t>(id / 12)].json["LevelList"][id % 12]; }

// One way to spoil the fixture. breakIt edits the chapters in place, and expected must hold every
// line that follows from the edit, not just the main one.
struct BrokenCase {
    const char* name;
    std::function<void(std::vector<FixtureChapter>&)> breakIt;
    std::vector<std::string> expected;
    // Set by EmojiMissingFromFont alone. The other rows pass an empty function on, and the table
    // expects no font complaints from them although the fixture has pictures.
    std::function<bool(char32_t)> emojiHasGlyph = {};
};

// Shows the row's name in failure output, as the struct holds functions that have no useful
// printed form.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFixture : public ::testing::TestWithParam<BrokenCase> {};

// ElementsAreArray demands the same lines in the same order, so a rule that starts to fire on a
// neighbouring case fails here as well as one that stops firing.
TEST_P(BrokenFixture, ReportsExactlyTheBrokenRule) {
    const BrokenCase& c = GetParam();
    // Records 1, 2 and 13 carry pictures, which is why the missing glyph case expects three lines,
    // one for each.
    auto chapters = FixtureCatalogue(2, {{1, "pic-1"}, {2, "pic-2"}, {13, "pic-13"}});
    // Edits act on parsed JSON, which always serialises to valid text. Malformed text therefore
    // needs the marker title, which is swapped out after ToSources.
    c.breakIt(chapters);
    std::vector<SourceFile> sources = testing::ToSources(chapters);
    // The bad-JSON case replaces a file's text outright.
    for (SourceFile& s : sources)
        if (s.text.find("\"BREAK_JSON\"") != std::string::npos) s.text = "{\"Chapter\": 2,\n \"LevelList\": [}";
    ValidateOptions options;
    options.emojiHasGlyph = c.emojiHasGlyph;
    EXPECT_THAT(Lines(ValidateCatalogue("content/main", sources, options)), ::testing::ElementsAreArray(c.expected));
}

// Record ids run on across files: id 14 is index 2 of the second chapter, so level 1 order 3. In
// NotJson the stray brace is the 16th character of its line, after a space, the quoted key, a
// colon, a space and the bracket. IdOutOfSequence expects one line, not two, because the expected
// id follows the position: record 8 still matches its own place. Record labels repeat what the
// record claims, even when that is the wrong part.
const BrokenCase kBrokenCases[] = {
    {"NotJson", [](auto& c) { c[1].json["Title"] = "BREAK_JSON"; },
     {"content/main/chapter02.json: not valid JSON (line 2, column 16)"}},
    {"MisnamedFile", [](auto& c) { c[1].fileName = "chapter2.json"; },
     {"content/main/chapter2.json: a chapter file must be named chapterNN.json, numbered from chapter01.json"}},
    {"GapInFileNumbers",
     [](auto& c) {
         // The file name, the file's Chapter and every record's Chapter move to 3 together.
         // Leaving one behind would add a mismatch line to the gap being tested.
         c[1].fileName = "chapter03.json";
         c[1].json["Chapter"] = 3;
         for (auto& r : c[1].json["LevelList"]) r["Chapter"] = 3;
     },
     {"content/main/chapter03.json: chapter files must be numbered without gaps: expected chapter02.json before this one"}},
    {"FileChapterDisagreesWithName", [](auto& c) { c[1].json["Chapter"] = 3; },
     {"content/main/chapter02.json: \"Chapter\" is 3 but the file name says chapter 2"}},
    {"RecordChapterDisagreesWithFile", [](auto& c) { Record(c, 14)["Chapter"] = 1; },
     {"content/main/chapter02.json: record ID 14 (chapter 1 level 1 order 3): Chapter 1 does not match the file (chapter 2)"}},
    {"RecordsOutOfOrder",
     [](auto& c) {
         // Swaps the orders of two neighbours, so level 1 still has orders 1 to 3 and the ids
         // still ascend. Only the sorting rule is broken.
         Record(c, 1)["Order"] = 3;
         Record(c, 2)["Order"] = 2;
     },
     {"content/main/chapter01.json: record ID 2 (chapter 1 level 1 order 2): comes after level 1 order 3; records must "
      "ascend by chapter, level, order"}},
    {"LevelMissingAnOrder", [](auto& c) { c[1].json["LevelList"].erase(11); },
     {"content/main/chapter02.json: level 4 has no order 3"}},
    {"ChapterMissingALevel",
     [](auto& c) {
         auto& list = c[1].json["LevelList"];
         // With three records a level, keeping the first nine leaves levels 1 to 3 whole. Cutting
         // from the end of the last file also keeps the ids in sequence.
         list.erase(list.begin() + 9, list.end());
     },
     {"content/main/chapter02.json: chapter 2 has no level 4"}},
    {"OrderBeyondThree", [](auto& c) { c[1].json["LevelList"].push_back(testing::FixtureRecord(24, 2, 4, 4)); },
     {"content/main/chapter02.json: record ID 24 (chapter 2 level 4 order 4): Order 4 is outside 1..3"}},
    {"LevelBeyondFour", [](auto& c) { c[1].json["LevelList"].push_back(testing::FixtureRecord(24, 2, 5, 1)); },
     {"content/main/chapter02.json: record ID 24 (chapter 2 level 5 order 1): Level 5 is outside 1..4"}},
    {"IdOutOfSequence", [](auto& c) { Record(c, 7)["ID"] = 8; },
     {"content/main/chapter01.json: record ID 8 (chapter 1 level 3 order 2): ID 8 is out of sequence: expected 7"}},
    {"IdsRestartInSecondFile", [](auto& c) { Record(c, 12)["ID"] = 0; },
     {"content/main/chapter02.json: record ID 0 (chapter 2 level 1 order 1): ID 0 is out of sequence: expected 12"}},
    {"OneAnswer", [](auto& c) { Record(c, 4)["Answer"] = Json::array({"Film 4"}); },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): has 1 answer; a question takes 2 to 4"}},
    {"FiveAnswers", [](auto& c) { Record(c, 4)["Answer"] = Json::array({"Film 4", "A", "B", "C", "D"}); },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): has 5 answers; a question takes 2 to 4"}},
    {"DuplicateAnswerIgnoringCase", [](auto& c) { Record(c, 4)["Answer"][2] = "decoy 4 A"; },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): answer \"decoy 4 A\" appears twice"}},
    {"BlankAnswer", [](auto& c) { Record(c, 4)["Answer"][1] = "  "; },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): answer 2 is empty"}},
    {"EmptyTips", [](auto& c) { Record(c, 4)["Tips"] = ""; },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): Tips is empty"}},
    {"PictureNameWithoutPicture", [](auto& c) { Record(c, 1).erase("Picture"); },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): ImageTips \"pic-1\" has no Picture to draw"}},
    {"PictureWithoutName", [](auto& c) { Record(c, 1)["ImageTips"] = ""; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): has a Picture but no ImageTips to name it"}},
    {"EmptyEmoji", [](auto& c) { Record(c, 1)["Picture"]["Emoji"] = ""; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): Picture Emoji is empty"}},
    {"SixEmoji",
     [](auto& c) { Record(c, 1)["Picture"]["Emoji"] = "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF"
                                                      "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF"; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): Picture holds 6 emoji; a picture takes 1 to 5"}},
    {"LetterInRebus", [](auto& c) { Record(c, 1)["Picture"]["Emoji"] = "A\xF0\x9F\x8E\xAC"; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): Picture Emoji holds U+0041, which does not "
      "draw as an emoji"}},
    {"EmojiMissingFromFont", [](auto&) {},
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): Picture Emoji U+1F37F is not in the emoji font",
      "content/main/chapter01.json: record ID 2 (chapter 1 level 1 order 3): Picture Emoji U+1F37F is not in the emoji font",
      "content/main/chapter02.json: record ID 13 (chapter 2 level 1 order 2): Picture Emoji U+1F37F is not in the emoji "
      "font"},
     [](char32_t cp) { return cp != 0x1F37F; }},
    {"BadPictureCard", [](auto& c) { Record(c, 1)["Picture"]["Card"] = "blue"; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): Picture needs \"Card\", a colour \"#RRGGBB\""}},
    {"PictureNameTwice", [](auto& c) { Record(c, 13)["ImageTips"] = "pic-1"; },
     {"content/main/chapter02.json: record ID 13 (chapter 2 level 1 order 2): ImageTips \"pic-1\" is already used by record ID 1"}},
    {"PictureNameUnsafeForFiles", [](auto& c) { Record(c, 1)["ImageTips"] = "../pic"; },
     {"content/main/chapter01.json: record ID 1 (chapter 1 level 1 order 2): ImageTips \"../pic\" may only hold letters, "
      "digits, '-' and '_' (at most 64)"}},
    {"WrongAnswerIsAnotherRightAnswer", [](auto& c) { Record(c, 20)["Answer"][1] = "film 3"; },
     {"content/main/chapter02.json: record ID 20 (chapter 2 level 3 order 3): wrong answer \"film 3\" is the right answer of "
      "record ID 3"}},
    {"UnknownMember", [](auto& c) { Record(c, 4)["Hint"] = "x"; },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): unknown member \"Hint\""}},
    {"MistypedMember", [](auto& c) { Record(c, 4)["Diamond"] = "2"; },
     {"content/main/chapter01.json: record ID 4 (chapter 1 level 2 order 2): \"Diamond\" must be a whole number"}},
    {"MistypedKeyNamesTheRecordByIndex", [](auto& c) { Record(c, 4)["ID"] = "4"; },
     {"content/main/chapter01.json: record at index 4: \"ID\" must be a whole number"}},
    {"NoChapterCard", [](auto& c) { c[0].json["Card"] = "#12345"; },
     {"content/main/chapter01.json: \"Card\" must be a colour \"#RRGGBB\""}},
    {"NoChapterFiles", [](auto& c) { c.clear(); },
     {"content/main: no chapter files (chapter01.json, chapter02.json, ...)"}},
};

// The generator turns each row's name into part of the test name, so a duplicate name is an error.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenFixture, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validator, GoodCatalogueHasNoProblemsAndKeepsCatalogueOrder) {
    auto chapters = FixtureCatalogue(2, {{1, "pic-1"}, {13, "pic-13"}});
    // Files handed over in any order are read in chapter order.
    std::swap(chapters[0], chapters[1]);
    // The chapters are reversed at this point; ToSources is given the second chapter first.
    const Validation v = ValidateCatalogue("content/main", testing::ToSources(chapters));
    ASSERT_THAT(Lines(v), ::testing::IsEmpty());
    ASSERT_EQ(v.entries.size(), 24u);
    // Ids equal positions only if the files were sorted: read as handed over, entry 0 would have
    // ID 12.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(v.entries[static_cast<std::size_t>(i)].item.ID, i);
    const CatalogueEntry& pictured = v.entries[13];
    EXPECT_EQ(pictured.item.ImageTips, "pic-13");
    ASSERT_TRUE(pictured.picture.has_value());
    EXPECT_EQ(pictured.picture->card, engine::Color::Rgb(0x1E6FA8));
    // A record without a picture must leave the optional empty, not filled with a default card.
    EXPECT_FALSE(v.entries[12].picture.has_value());
    // The right answer stands first and the order of the answers is kept, which the check of wrong
    // answers against other records' right answers relies on.
    EXPECT_EQ(v.entries[5].item.Answer, (std::vector<std::string>{"Film 5", "Decoy 5 a", "Decoy 5 b"}));
}

TEST(Validator, AMainQuestionMayCarryHowHardItIs) {
    auto chapters = FixtureCatalogue(2, {{1, "pic-1"}, {13, "pic-13"}});
    // Difficulty is an optional member: the fixture passes without it, and adding it must not
    // raise the "unknown member" line that Hint does.
    chapters[1].json["LevelList"][0]["Difficulty"] = 7;
    EXPECT_THAT(Lines(ValidateCatalogue("content/main", testing::ToSources(chapters))), ::testing::IsEmpty());
}

}  // namespace
}  // namespace reel
