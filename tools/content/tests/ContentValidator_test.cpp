/*
 * Checks ValidateContent by making small edits to content that is otherwise good. Each row of
 * kContentCases pairs an edit of a FixtureContent with the exact problem lines it must cause;
 * BrokenContent applies the edit, turns the fixture into files with ToFiles and compares the
 * result line by line. The accessors return references into the fixture's JSON, so edits happen in
 * place and must come before ToFiles. Two further tests cover content without problems and look at
 * the parsed records that the validation result carries.
 */
#include "tools/content/ContentValidator.h"
#include "engine/render/FontChain.h"
#include "tools/content/TextGlyphValidator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

using testing::FixtureContent;
using testing::Json;

// Keeps the order in which the problems were reported and uses their full text, so a comparison
// also covers the file name and the record label.
std::vector<std::string> Lines(const ContentValidation& v) {
    std::vector<std::string> out;
    for (const Problem& p : v.problems) out.push_back(p.Text());
    return out;
}

// The fixture numbers its challenge questions from 0, so an ID doubles as the array position. The
// lookup goes by position: a question whose "ID" member was changed is still found under its old
// number. The catalogue must not have been reset before this is called.
Json& Challenge(FixtureContent& c, int id) { return (*c.challenge)["LevelList"][static_cast<std::size_t>(id)]; }
// Difficulties count from 1 and array positions from 0. Passing 0 would become a huge index after
// the cast, so callers stay within 1 to 5.
Json& Statements(FixtureContent& c, int difficulty) {
    return (*c.infinite)["LevelDifficultList"][static_cast<std::size_t>(difficulty - 1)]["LevelList"];
}
// Splits an ID into difficulty and position: 1003 gives 1003 / 1000 = 1 and 1003 % 1000 - 1 = 2,
// the third statement of difficulty 1. Like the challenge lookup it goes by position, not by the
// stored "ID". A multiple of 1000 has no statement and would give a negative position.
Json& Statement(FixtureContent& c, int id) {
    return Statements(c, id / 1000)[static_cast<std::size_t>(id % 1000 - 1)];
}
// Index 0 is the English record and index 1 the German one.
Json& Country(FixtureContent& c, int index) { return (*c.countries)["CountryList"][static_cast<std::size_t>(index)]; }
// Index 0 is the EN set, which the other sets are checked against, and index 1 is DE.
Json& TextSet(FixtureContent& c, int index) { return (*c.texts)["CountryTextList"][static_cast<std::size_t>(index)]; }
Json& Avatar(FixtureContent& c, int index) { return (*c.avatars)["PlayerIcons"][static_cast<std::size_t>(index)]; }
// Removes a key from the EN set only. It returns right after the erase because the loop has done
// its work and later positions have shifted. A key that is not there fails the test at once;
// otherwise a row could expect a missing text that was never removed. FAIL returns from the
// function without a value, so the return type has to be void.
void EraseText(FixtureContent& c, const std::string& key) {
    Json& items = TextSet(c, 0)["CountryTextItemList"];
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]["Key"] == key) {
            items.erase(i);
            return;
        }
    FAIL() << "no key " << key;
}

// One row of the table. The two hooks come last and default to empty, so a row that does not
// concern fonts can leave them out.
struct ContentCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Gets a fresh fixture to change in place. The rows about emoji the font lacks change nothing
    // here and rely on their hook alone.
    std::function<void(FixtureContent&)> breakIt;
    // The complete list of problem lines, in the order they are reported. An edit that breaks a
    // second rule as a consequence has to list that line too.
    std::vector<std::string> expected;
    // Stands in for the emoji font: it returns false for a code point the font is to lack. With
    // [](char32_t cp) { return cp != 0x1F436; } just U+1F436 is reported, so these rows need no
    // font file.
    std::function<bool(char32_t)> emojiHasGlyph = {};
    // Returns the first code point of a text that cannot be drawn, or nothing when the whole text
    // can.
    FirstUndrawable firstUndrawable = {};
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name. Without
// it, a failure message would show the struct as raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<ContentCase> {};

// The fixture is built anew for each case, so an edit cannot leak into the next one.
// ElementsAreArray compares count, content and order, which means an extra problem fails the test
// just as a missing one does.
TEST_P(BrokenContent, ReportsExactlyTheBrokenRule) {
    const ContentCase& c = GetParam();
    FixtureContent content;
    c.breakIt(content);
    ValidateOptions options;
    options.emojiHasGlyph = c.emojiHasGlyph;
    options.firstUndrawable = c.firstUndrawable;
    EXPECT_THAT(Lines(ValidateContent(content.ToFiles(), options)), ::testing::ElementsAreArray(c.expected));
}

// These prefixes end in a colon and a space, so a row's own text follows directly when L joins the
// two.
constexpr const char* kChallengeFile = "content/challenge/challenge.json: ";
constexpr const char* kInfiniteFile = "content/infinite/infinite.json: ";
constexpr const char* kNamesEn = "content/names/names_en.json: ";
constexpr const char* kTexts = "content/config/texts.json: ";
constexpr const char* kCountries = "content/config/countries.json: ";

// Taking the rest as a std::string is what makes the plus sign join text; two plain character
// pointers could not be added.
std::string L(const char* file, const std::string& rest) { return file + rest; }

// The game's own font chain, opened once for the cases that ask for it.
std::optional<char32_t> GameFontsLack(std::string_view text) {
    // A function-local static is constructed on the first call. The table below is built before
    // main and only stores a pointer to this function, so no font is opened until the case that
    // uses it runs.
    static const engine::FontCoverage chain("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF",
                                            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    return chain.FirstUndrawable(text);
}

// Each row gives a name, an edit, the expected lines and, where needed, the emoji hook and the
// text hook. A row that wants only the text hook writes {} for the emoji hook, since the fields
// are filled by position. The edits take auto& and are compiled for FixtureContent when stored in
// the std::function. Entries in rawTexts supply a file's text directly, which allows invalid JSON.
// Reported columns count from 1: in {"LevelList": [,]} the stray comma is character 16.
const ContentCase kContentCases[] = {
    // The challenge catalogue: 2 questions per class, IDs 0..7, classes 1 and 2 with pictures.
    {"ChallengeMissing", [](auto& c) { c.challenge.reset(); },
     {"content/challenge/challenge.json: missing: the challenge catalogue"}},
    {"ChallengeNotJson", [](auto& c) { c.rawTexts["challenge/challenge.json"] = "{\"LevelList\": [,]}"; },
     {L(kChallengeFile, "not valid JSON (line 1, column 16)")}},
    {"ChallengeIdOutOfSequence", [](auto& c) { Challenge(c, 4)["ID"] = 9; },
     {L(kChallengeFile, "record ID 9 (class 3 order 1): ID 9 is out of sequence: expected 4")}},
    {"ChallengeQuestionHasNoDifficulty", [](auto& c) { Challenge(c, 4)["Difficulty"] = 3; },
     {L(kChallengeFile, "record ID 4 (class 3 order 1): unknown member \"Difficulty\"")}},
    {"ChallengeHasNoChapters", [](auto& c) { Challenge(c, 5)["Chapter"] = 2; },
     {L(kChallengeFile, "record ID 5 (class 3 order 2): Chapter 2 must be 1 (the challenge has no chapters)")}},
    {"ChallengePaysNoDiamonds", [](auto& c) { Challenge(c, 6)["Diamond"] = 2; },
     {L(kChallengeFile, "record ID 6 (class 4 order 1): Diamond is 2; a right answer in the challenge pays 0")}},
    {"ChallengeClassOutOfRange", [](auto& c) { Challenge(c, 7)["Level"] = 5; },
     {L(kChallengeFile, "record ID 7 (class 5 order 2): Level 5 is no question class: 1 to 4")}},
    {"ChallengeClassLeftEmpty",
     [](auto& c) {
         // Questions 6 and 7 are all that class 4 holds. They move to class 3 behind its orders 1
         // and 2 and become 3 and 4, so the numbering has no gap and the emptied class is the one
         // rule broken.
         Challenge(c, 6)["Level"] = 3;
         Challenge(c, 6)["Order"] = 3;
         Challenge(c, 7)["Level"] = 3;
         Challenge(c, 7)["Order"] = 4;
     },
     {L(kChallengeFile, "class 4 (star question) has no questions; a round draws from every class")}},
    {"ChallengeOrderOutOfSequence", [](auto& c) { Challenge(c, 1)["Order"] = 3; },
     {L(kChallengeFile, "record ID 1 (class 1 order 3): Order 3 is out of sequence in class 1 (warm-up): expected 2")}},
    {"ChallengeWarmUpTakesTwoAnswers", [](auto& c) { Challenge(c, 0)["Answer"].push_back("Other 0 b"); },
     {L(kChallengeFile, "record ID 0 (class 1 order 1): class 1 (warm-up) takes 2 answers, not 3")}},
    {"ChallengePlotTakesFourAnswers", [](auto& c) { Challenge(c, 4)["Answer"].erase(3); },
     {L(kChallengeFile, "record ID 4 (class 3 order 1): class 3 (plot) takes 4 answers, not 3")}},
    {"ChallengePictureClassWithoutPicture",
     [](auto& c) {
         // Both halves of the picture have to go. With ImageTips left in place the report would be
         // a name without a Picture to draw, as in ChallengePictureWithoutRebus.
         Challenge(c, 2)["ImageTips"] = "";
         Challenge(c, 2).erase("Picture");
     },
     {L(kChallengeFile, "record ID 2 (class 2 order 1): class 2 (picture) needs a picture: ImageTips and Picture")}},
    {"ChallengeTextClassWithPicture",
     [](auto& c) {
         // The picture is correct in itself: c0007 is the right name for ID 6, since 6 + 1 = 7,
         // and the Picture comes from a good question. That leaves its presence in a text-only
         // class as the sole problem.
         Challenge(c, 6)["ImageTips"] = "c0007";
         Challenge(c, 6)["Picture"] = Challenge(c, 0)["Picture"];
     },
     {L(kChallengeFile, "record ID 6 (class 4 order 1): class 4 (star question) is text only: ImageTips must be empty")}},
    {"ChallengePictureMisnamed", [](auto& c) { Challenge(c, 0)["ImageTips"] = "c0009"; },
     {L(kChallengeFile,
        "record ID 0 (class 1 order 1): ImageTips \"c0009\" should be \"c0001\" (c and the ID + 1 in four digits)")}},
    {"ChallengePictureWithoutRebus", [](auto& c) { Challenge(c, 3).erase("Picture"); },
     {L(kChallengeFile, "record ID 3 (class 2 order 2): ImageTips \"c0004\" has no Picture to draw")}},
    {"ChallengePictureOfTheMainLadder", [](auto& c) { c.chapters[0].json["LevelList"][1]["ImageTips"] = "c0001"; },
     {L(kChallengeFile, "record ID 0 (class 1 order 1): ImageTips \"c0001\" is also a main ladder picture")}},
    {"ChallengeRightAnswerTwice", [](auto& c) { Challenge(c, 5)["Answer"][0] = "challenge 4"; },
     {L(kChallengeFile,
        "record ID 5 (class 3 order 2): right answer \"challenge 4\" is already the right answer of record ID 4")}},
    {"ChallengeWrongAnswerIsARightAnswer", [](auto& c) { Challenge(c, 6)["Answer"][2] = "Challenge 0"; },
     {L(kChallengeFile,
        "record ID 6 (class 4 order 1): wrong answer \"Challenge 0\" is the right answer of record ID 0")}},
    {"ChallengeDuplicateAnswer", [](auto& c) { Challenge(c, 7)["Answer"][3] = "other 7 A"; },
     {L(kChallengeFile, "record ID 7 (class 4 order 2): answer \"other 7 A\" appears twice")}},
    {"ChallengeEmptyTips", [](auto& c) { Challenge(c, 7)["Tips"] = " "; },
     {L(kChallengeFile, "record ID 7 (class 4 order 2): Tips is empty")}},
    {"ChallengeRebusNotInFont", [](auto&) {},
     {L(kChallengeFile, "record ID 0 (class 1 order 1): Picture Emoji U+1F9F3 is not in the emoji font"),
      L(kChallengeFile, "record ID 1 (class 1 order 2): Picture Emoji U+1F9F3 is not in the emoji font"),
      L(kChallengeFile, "record ID 2 (class 2 order 1): Picture Emoji U+1F9F3 is not in the emoji font"),
      L(kChallengeFile, "record ID 3 (class 2 order 2): Picture Emoji U+1F9F3 is not in the emoji font")},
     [](char32_t cp) { return cp != 0x1F9F3; }},

    // The infinite bank: 5 difficulties of 30 statements, IDs 1001.., 2001.., ...
    {"InfiniteMissing", [](auto& c) { c.infinite.reset(); },
     {"content/infinite/infinite.json: missing: the infinite bank"}},
    {"InfiniteAnswerInLowerCase", [](auto& c) { Statement(c, 1003)["Answer"] = "true"; },
     {L(kInfiniteFile, "statement ID 1003 (difficulty 1): Answer \"true\" must be \"TRUE\" or \"FALSE\"")}},
    {"InfiniteTooFewStatements", [](auto& c) { Statements(c, 3).erase(29); },
     {L(kInfiniteFile, "difficulty entry 3: holds 29 statements; each difficulty needs 30 or more")}},
    {"InfiniteEntriesOutOfOrder", [](auto& c) { (*c.infinite)["LevelDifficultList"][0]["Difficult"] = 2; },
     {L(kInfiniteFile, "difficulty entry 1: Difficult is 2; entries go 1 to 5 in order, so this one must be 1")}},
    {"InfiniteDifficultyMissing", [](auto& c) { (*c.infinite)["LevelDifficultList"].erase(4); },
     {L(kInfiniteFile, "holds 4 difficulties; the bank takes 5, Difficult 1 to 5 in order")}},
    {"InfiniteStatementInTheWrongEntry", [](auto& c) { Statement(c, 1004)["Difficult"] = 2; },
     {L(kInfiniteFile, "statement ID 1004 (difficulty 1): Difficult 2 does not match its entry (1)")}},
    {"InfiniteIdGap", [](auto& c) { Statement(c, 1030)["ID"] = 1031; },
     {L(kInfiniteFile, "statement ID 1031 (difficulty 1): ID 1031 is out of sequence: expected 1030")}},
    {"InfiniteIdInTwoDifficulties",
     [](auto& c) {
         // The thirty statements get 1030 to 1059, which is still a run without gaps. Difficulty 1
         // ends at 1030, so exactly one ID collides. Changing a single ID instead would also break
         // the sequence.
         for (int i = 0; i < 30; ++i) Statements(c, 2)[static_cast<std::size_t>(i)]["ID"] = 1030 + i;
     },
     {L(kInfiniteFile, "statement ID 1030 (difficulty 2): ID 1030 is already used in difficulty 1")}},
    {"InfiniteStatementTwice", [](auto& c) { Statement(c, 2002)["Tips"] = " statement 1-1"; },
     {L(kInfiniteFile, "statement ID 2002 (difficulty 2): says the same as statement ID 1001 (difficulty 1)")}},
    {"InfiniteEmptyTips", [](auto& c) { Statement(c, 5030)["Tips"] = ""; },
     {L(kInfiniteFile, "statement ID 5030 (difficulty 5): Tips is empty")}},
    {"InfiniteUnknownMember", [](auto& c) { Statement(c, 4001)["Hint"] = "x"; },
     {L(kInfiniteFile, "statement ID 4001 (difficulty 4): unknown member \"Hint\"")}},

    // Name lists: English 15 + 15, German 3 + 3.
    {"EnglishNeedsThirtyNames", [](auto& c) { c.names["names_en.json"]["GirlNameList"].erase(0); },
     {L(kNamesEn, "holds 29 names in all; English needs 30 or more, a name for each rival of the challenge")}},
    {"NameTwiceIgnoringCase", [](auto& c) { c.names["names_en.json"]["GirlNameList"][1] = "boy1 "; },
     {L(kNamesEn, "GirlNameList entry 2: \"boy1 \" is already BoyNameList entry 1")}},
    {"NameIsTheNewPlayersNickname", [](auto& c) { c.names["names_en.json"]["BoyNameList"][2] = "You"; },
     {L(kNamesEn, "BoyNameList entry 3: \"You\" is a new player's nickname; a rival of that name would be taken for "
                  "the player")}},
    {"EmptyName", [](auto& c) { c.names["names_de.json"]["BoyNameList"][0] = ""; },
     {"content/names/names_de.json: BoyNameList entry 1: is empty"}},
    {"NameListWithoutGirls", [](auto& c) { c.names["names_de.json"].erase("GirlNameList"); },
     {"content/names/names_de.json: \"GirlNameList\" must be an array of names"}},
    {"NameListMisnamed", [](auto& c) { c.names["english.json"] = testing::FixtureNames("X", 1); },
     {"content/names/english.json: a name list must be named names_<code>.json, <code> the language's text code in "
      "lower case"}},

    // Texts: EN holds every id key plus "retry" and "guide_1"; DE holds "main_1".
    {"TextsMissing", [](auto& c) { c.texts.reset(); },
     {"content/config/texts.json: missing: the text configuration"}},
    {"TextsLackAnIdKey", [](auto& c) { EraseText(c, "task_8"); },
     {L(kTexts, "set EN: has no text for key \"task_8\" (text id 54)")}},
    {"TextsLackAKeyASourceAsksFor", [](auto& c) { EraseText(c, "retry"); },
     {L(kTexts, "set EN: has no text for key \"retry\", which home/QuitDialog.cpp:3 asks for")}},
    {"TextsLackAKeyOfAFamilyASourceNames",
     [](auto& c) { c.requests.push_back({TextRequest::Kind::Family, "guide_9", -1, "level/Guide.cpp", 20, "guide"}); },
     {L(kTexts, "set EN: has no text for key \"guide_9\", which level/Guide.cpp:20 names")}},
    {"SourceAsksForAnIdOutsideTheTable",
     [](auto& c) { c.requests.push_back({TextRequest::Kind::Id, "", 87, "level/GameHead.cpp", 40, ""}); },
     {"level/GameHead.cpp: line 40: asks for text id 87; text ids go 0 to 86"}},
    {"TextTheFontsCannotDraw",
     [](auto& c) {
         // U+FF01 and CJK come from the fallback font; U+E000 (private use) from none.
         TextSet(c, 0)["CountryTextItemList"][0]["Text"] = "Level\xEF\xBC\x81 \xE4\xB8\x80";
         // Position 0 is "main_1" in both sets. The EN edit above must pass without a report while
         // this one is reported, so the case shows that the fallback font is consulted and that it
         // has limits.
         TextSet(c, 1)["CountryTextItemList"][0]["Text"] = "Stufe \xEE\x80\x80";
     },
     {L(kTexts, "set DE: the text of key \"main_1\" has U+E000, which none of the game's fonts can draw (Roboto, the "
                "fallback font of fonts-droid-fallback, the emoji font)")},
     {},
     GameFontsLack},
    {"TextKeyTwice", [](auto& c) { TextSet(c, 0)["CountryTextItemList"].push_back({{"Key", "set_1"}, {"Text", "Again"}}); },
     {L(kTexts, "set EN: key \"set_1\" appears twice; the game takes the first text")}},
    {"EmptyText", [](auto& c) { TextSet(c, 0)["CountryTextItemList"][0]["Text"] = ""; },
     {L(kTexts, "set EN: the text of key \"main_1\" is empty")}},
    {"TranslationOfAnUnknownKey",
     [](auto& c) { TextSet(c, 1)["CountryTextItemList"].push_back({{"Key", "nope_1"}, {"Text", "Nein"}}); },
     {L(kTexts, "set DE: key \"nope_1\" is not in the EN set")}},
    {"TextSetUnderAnUnknownCode", [](auto& c) { TextSet(c, 1)["AbKey"] = "XX"; },
     {L(kTexts, "set XX: AbKey \"XX\" is no text code (EN, DE, FR, ES, JP, PT, RU, RO, AB, IT)")}},
    {"TextSetTwice", [](auto& c) { TextSet(c, 1)["AbKey"] = "EN"; },
     {L(kTexts, "set EN: appears twice; the game takes the first set of a code")}},
    {"NoEnglishTexts", [](auto& c) { (*c.texts)["CountryTextList"].erase(0); },
     {L(kTexts, "has no EN set; every language falls back to it")}},

    // Language records: English (everything on) and German (modes off).
    {"CountriesMissing", [](auto& c) { c.countries.reset(); },
     {"content/config/countries.json: missing: the language records"}},
    {"NoEnglishRecord", [](auto& c) { Country(c, 0)["CountryType"] = "French"; },
     {L(kCountries, "has no English record; the game runs in English")}},
    {"UnknownLanguage", [](auto& c) { Country(c, 1)["CountryType"] = 12; },
     {L(kCountries, "record at index 1: CountryType 12 is no language (0 to 9, or a name such as \"English\")")}},
    {"LanguageTwice", [](auto& c) { Country(c, 1)["CountryType"] = 0; },
     {L(kCountries, "record German: is the second record of this language; the game takes the first")}},
    {"MistypedSwitch", [](auto& c) { Country(c, 1)["GuideEnabled"] = "no"; },
     {L(kCountries, "record German: \"GuideEnabled\" must be true or false")}},
    {"NameListWithoutAFile", [](auto& c) { Country(c, 1)["NamesData"] = "names_xx"; },
     {L(kCountries, "record German: NamesData \"names_xx\" has no file content/names/names_xx.json")}},
    {"EnglishMainCatalogueMisnamed", [](auto& c) { Country(c, 0)["LevelWordData"] = "EnglishLevels"; },
     {L(kCountries, "record English: LevelWordData \"EnglishLevels\" must be \"EnglishLevel\", the name the main "
                    "catalogue is built under")}},
    {"CatalogueNameUnfitForAFile", [](auto& c) { Country(c, 0)["InfiniteConfigData"] = "English/Infinite"; },
     {L(kCountries, "record English: InfiniteConfigData \"English/Infinite\" becomes a file name: letters, digits, '-' "
                    "and '_' only")}},
    {"ChallengeSwitchedOnWithoutItsCatalogue", [](auto& c) { Country(c, 1)["ChallengeEnbled"] = true; },
     // A challenge needs thirty rival names too.
     {"content/names/names_de.json: holds 6 names in all; German needs 30 or more, a name for each rival of the "
      "challenge",
      L(kCountries, "record German: ChallengeEnbled is on, but no challenge catalogue is built as \"GermanChallenge\" "
                    "(only \"EnglishChallenge\", from the challenge folder)")}},

    // Avatars, rewards and tasks: valid JSON and drawable emoji.
    {"AvatarEmojiNotInFont", [](auto&) {},
     {"content/avatars/avatars.json: avatar Id 1: Picture Emoji U+1F436 is not in the emoji font"},
     [](char32_t cp) { return cp != 0x1F436; }},
    {"AvatarTooManyEmoji",
     [](auto& c) { Avatar(c, 0)["Picture"]["Emoji"] = "\xF0\x9F\x90\xB1\xF0\x9F\x90\xB1\xF0\x9F\x90\xB1\xF0\x9F\x90\xB1"; },
     {"content/avatars/avatars.json: avatar Id 0: Picture Emoji holds 4 emoji; a picture takes 1 to 3"}},
    {"AvatarBadCard", [](auto& c) { Avatar(c, 0)["Picture"]["Card"] = "teal"; },
     {"content/avatars/avatars.json: avatar Id 0: Picture needs \"Card\", a colour \"#RRGGBB\""}},
    {"AvatarPictureNameTwice", [](auto& c) { Avatar(c, 1)["Sprite"] = "avatar_1"; },
     {"content/avatars/avatars.json: avatar Id 1: picture name \"avatar_1\" is already avatar Id 0's"}},
    {"AvatarsNotJson", [](auto& c) { c.rawTexts["avatars/avatars.json"] = "{\"PlayerIcons\": [}"; },
     {"content/avatars/avatars.json: not valid JSON (line 1, column 18)"}},
    {"RewardsNotJson", [](auto& c) { c.rawTexts["rewards/wheel.json"] = "[1, 2"; },
     {"content/rewards/wheel.json: not valid JSON (line 1, column 6)"}},
    {"RewardEmojiWithALetter", [](auto& c) { c.extras["rewards/badges.json"]["Badges"][0]["Emoji"] = "A\xF0\x9F\x8E\x81"; },
     {"content/rewards/badges.json: Badges[0]: Emoji holds U+0041, which does not draw as an emoji"}},
};

// The case name replaces the default number in the test's name, so one rule can be picked with a
// filter such as Rules/BrokenContent.ReportsExactlyTheBrokenRule/EmptyText.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenContent, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows above show that faults are found; this test shows that good content raises none and
// that the parsed records reach the caller.
TEST(ContentValidator, GoodContentHasNoProblemsAndCarriesEveryPart) {
    const FixtureContent content;
    // No options are passed, so neither font hook is set and no glyph is looked up through them.
    const ContentValidation v = ValidateContent(content.ToFiles());
    // Stops here on any problem, printing the lines, because the checks below index into lists
    // that might otherwise be incomplete.
    ASSERT_THAT(Lines(v), ::testing::IsEmpty());
    EXPECT_EQ(v.main.size(), 12u);
    ASSERT_EQ(v.challenge.size(), 8u);
    // Index 2 is question ID 2, the first of picture class 2, and its picture name is the ID plus
    // 1 in four digits: c0003.
    EXPECT_EQ(v.challenge[2].item.ImageTips, "c0003");
    EXPECT_TRUE(v.challenge[2].picture.has_value());
    // Index 4 opens class 3, which is text only, so its picture must stay unset.
    EXPECT_FALSE(v.challenge[4].picture.has_value());
    for (const auto& difficulty : v.infinite) EXPECT_EQ(difficulty.size(), static_cast<std::size_t>(kMinStatements));
    // The last statement of the fifth difficulty: 5 * 1000 + 30 = 5030.
    EXPECT_EQ(v.infinite[4].back().ID, 5030);
    ASSERT_EQ(v.names.size(), 2u);
    // The German list comes first because names_de sorts before names_en, although the language
    // records begin with English. Index 1 is therefore the English list. The asset name has no
    // .json ending.
    EXPECT_EQ(v.names[0].asset, "names_de");
    EXPECT_EQ(v.names[1].GirlNameList.front(), "Girl1");
    // English() returns a pointer, so it is checked with ASSERT before the next line follows it.
    ASSERT_NE(v.English(), nullptr);
    EXPECT_EQ(v.English()->ChallengeConfigData, "EnglishChallenge");
    ASSERT_EQ(v.avatars.size(), 2u);
    EXPECT_EQ(v.avatars[1].name, "avatar_2");
    EXPECT_EQ(v.avatars[1].picture.card, engine::Color::Rgb(0x4A5A9C));
}

// An avatar without "Sprite" is no problem: its picture name is filled in from its Id. The
// expected names follow Id + 1, so Id 0 gives avatar_1 and Id 5 gives avatar_6.
TEST(ContentValidator, AvatarPictureNameFallsBackToTheDesignersList) {
    FixtureContent content;
    Avatar(content, 0).erase("Sprite");
    Avatar(content, 1).erase("Sprite");
    // The Ids are now 0 and 5. The jump is accepted, and since the second record is still at
    // position 1, the expected avatar_6 shows that the name depends on the Id and not on the
    // position, which would give avatar_2.
    Avatar(content, 1)["Id"] = 5;  // past the designer's two names
    const ContentValidation v = ValidateContent(content.ToFiles());
    ASSERT_THAT(Lines(v), ::testing::IsEmpty());
    ASSERT_EQ(v.avatars.size(), 2u);
    EXPECT_EQ(v.avatars[0].name, "avatar_1");
    EXPECT_EQ(v.avatars[1].name, "avatar_6");
}

}  // namespace
}  // namespace reel
