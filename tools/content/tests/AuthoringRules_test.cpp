/*
 * Tests the authoring rules mainly by damage: a table of cases each changes a small fixture, and
 * the test compares the problem lines before and after. Only the added lines count, so the fixture
 * need not satisfy every rule. The expected texts are complete lines, which pins down wording,
 * labels and file paths as well as the rule itself. Separate tests follow for measuring real
 * emoji, for the words two facts share, and for the difficulty curve with its command.
 */
#include "tools/content/AuthoringRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/AuthoringContent.h"
#include "tools/content/ContentTool.h"
#include "tools/content/CrossModeRule.h"
#include "tools/content/DifficultyCurve.h"
#include "tools/content/PictureContrast.h"
#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

using testing::FixtureContent;
using testing::Json;

constexpr const char* kMain = "content/main/chapter01.json: ";
constexpr const char* kMain2 = "content/main/chapter02.json: ";
constexpr const char* kChallenge = "content/challenge/challenge.json: ";
constexpr const char* kInfinite = "content/infinite/infinite.json: ";
constexpr const char* kRulesAdvice = " (reword the tip, or list a fair case in content/rules/rules.json)";

// The ID doubles as the index, because the fixture numbers its records from 0. With three orders a
// level, ID 3 is level 2 order 1 and ID 9 is level 4 order 1.
Json& Record(FixtureContent& c, int id) { return c.chapters[0].json["LevelList"][static_cast<std::size_t>(id)]; }
Json& Challenge(FixtureContent& c, int id) { return (*c.challenge)["LevelList"][static_cast<std::size_t>(id)]; }
// Thousands give the difficulty and the rest the place in it, both counted from 1: ID 2003 is list
// 1, entry 2 when counted from 0.
Json& Statement(FixtureContent& c, int id) {
    return (*c.infinite)["LevelDifficultList"][static_cast<std::size_t>(id / 1000 - 1)]["LevelList"]
                        [static_cast<std::size_t>(id % 1000 - 1)];
}

// A rules file that only switches the house style on; a case adds what it needs.
Json RulesFile() { return Json{{"Floors", Json::object()}, {"TipTitleWords", Json::array()}, {"LowContrast", Json::array()}}; }

// The clapper board drawn as dark as the fixture's card, everything else white.
std::optional<std::vector<std::array<float, 3>>> FakeInk(const std::string& emoji) {
    // 0.12, 0.43, 0.66 is the card #1E6FA8 in the 0 to 1 range (30, 111 and 168 out of 255), so
    // the clapper vanishes on that card.
    const std::array<float, 3> pixel = emoji == "\xF0\x9F\x8E\xAC" ? std::array<float, 3>{0.12f, 0.43f, 0.66f}
                                                                   : std::array<float, 3>{1.0f, 1.0f, 1.0f};
    // All pixels are alike, so an emoji stands out either entirely or not at all.
    return std::vector<std::array<float, 3>>(50, pixel);
}

// One row of the table. An empty `expected` is a real demand too: the change must add no line.
struct RuleCase {
    const char* name;
    // Gets a copy of the fixture and may change any part of it.
    std::function<void(FixtureContent&)> breakIt;
    std::vector<std::string> expected;  // the lines the break adds
    bool houseStyle = false;            // the content has its rules file (both before and after the break)
};

// Found by GoogleTest through its name, so that a failing case prints its name rather than its raw
// bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Lines(const FixtureContent& content) {
    ValidateOptions options;
    // Only the ink hook is set; the hooks left unset skip their checks, so no fonts are needed
    // here.
    options.emojiInk = FakeInk;
    std::vector<std::string> out;
    for (const Problem& p : CheckAuthoringRules(content.ToFiles(), options)) out.push_back(p.Text());
    return out;
}

// Empty, because TEST_P only needs the parameter type.
class BrokenAuthoring : public ::testing::TestWithParam<RuleCase> {};

// Each case breaks one rule of a fixture that is clean for it and must add exactly that
// rule's lines; what the small fixture breaks anyway (it is no shipped catalogue) stays out.
TEST_P(BrokenAuthoring, AddsExactlyTheBrokenRule) {
    const RuleCase& c = GetParam();
    FixtureContent before;
    // The rules file goes in before the copy is made, so lines that the house style itself raises
    // on the fixture are in both lists and cancel out.
    if (c.houseStyle) before.rawTexts["rules/rules.json"] = RulesFile().dump();
    FixtureContent after = before;
    c.breakIt(after);
    const std::vector<std::string> old = Lines(before);
    std::vector<std::string> added;
    for (const std::string& line : Lines(after))
        if (std::find(old.begin(), old.end(), line) == old.end()) added.push_back(line);
    // Number and order must match as well, so a side effect on another rule fails the case.
    EXPECT_THAT(added, ::testing::ElementsAreArray(c.expected));
}

std::string M(const std::string& rest) { return kMain + rest; }
std::string C(const std::string& rest) { return kChallenge + rest; }

// To add a case, change as little as possible: whatever second rule the change touches shows up as
// an extra line. Cases about the rules file or the house style set the last member to true.
const RuleCase kRuleCases[] = {
    // A tip that holds a significant word of its own title.
    {"TipHoldsATitleWord",
     [](auto& c) {
         // The first answer is the right one, whose title the tip is held against.
         Record(c, 3)["Answer"][0] = "Kung Fu Panda";
         Record(c, 3)["Tips"] = "A clumsy panda is chosen as the Dragon Warrior.";
     },
     {M("record ID 3 (chapter 1 level 2 order 1): Tips holds \"panda\", a word of the title \"Kung Fu Panda\"") +
      kRulesAdvice}},
    {"TipHoldsAPluralOfATitleWord",
     [](auto& c) {
         // Here the title has the plural and the tip the singular; the message quotes the title's
         // form.
         Record(c, 4)["Answer"][0] = "Planet of the Apes";
         Record(c, 4)["Tips"] = "Astronauts find a world ruled by an ape.";
     },
     {M("record ID 4 (chapter 1 level 2 order 2): Tips holds \"apes\", a word of the title \"Planet of the Apes\"") +
      kRulesAdvice}},
    {"ShortCommonTitleWordsAreFair",
     [](auto& c) {
         // The tip shares only "man" with the title, which is on the list of common words; "knew"
         // and "much" would count but do not occur in it.
         Record(c, 4)["Answer"][0] = "The Man Who Knew Too Much";
         Record(c, 4)["Tips"] = "A man and his wife on holiday stumble onto a plot.";
     },
     {}},
    {"AllowListedTipWordIsFair",
     [](auto& c) {
         // Same title and tip as the first case, so the allow-list entry alone makes the
         // difference.
         Record(c, 3)["Answer"][0] = "Kung Fu Panda";
         Record(c, 3)["Tips"] = "A clumsy panda is chosen as the Dragon Warrior.";
         Json rules = RulesFile();
         rules["TipTitleWords"].push_back({{"Title", "Kung Fu Panda"}, {"Word", "panda"}, {"Why", "a test of the list"}});
         // Replaces the plain rules file the test put in, so it has to be built from the complete
         // one.
         c.rawTexts["rules/rules.json"] = rules.dump();
     },
     {},
     true},
    {"ChallengeTipHoldsATitleWord",
     [](auto& c) {
         // "Bicycle" is shared, while "thieves" is not in the tip, so one word is reported.
         Challenge(c, 4)["Answer"][0] = "Bicycle Thieves";
         Challenge(c, 4)["Tips"] = "A father and son hunt for a stolen bicycle.";
     },
     {C("record ID 4 (class 3 order 1): Tips holds \"bicycle\", a word of the title \"Bicycle Thieves\"") +
      kRulesAdvice}},

    // An emoji drawn as dark as its card.
    {"EmojiLostOnItsCard",
     [](auto& c) {
         Record(c, 5)["ImageTips"] = "pic-5";
         // Two emoji, but only the clapper has the card's colour; the white popcorn beside it must
         // not be reported.
         Record(c, 5)["Picture"] = Json{{"Emoji", "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF"}, {"Card", "#1E6FA8"}};
     },
     {M("record ID 5 (chapter 1 level 2 order 3): emoji \xF0\x9F\x8E\xAC hardly stands out from its card #1E6FA8: 0% "
        "of it stands out (at least 30%); choose another card tint or emoji")}},
    {"EmojiOnAContrastingCardIsFine",
     [](auto& c) {
         Record(c, 5)["ImageTips"] = "pic-5";
         // The clapper's luminance is about 0.142 and this card's about 0.011, a contrast ratio
         // near 3.1, where its own colour gives about 1.
         Record(c, 5)["Picture"] = Json{{"Emoji", "\xF0\x9F\x8E\xAC"}, {"Card", "#3A0A0A"}};
     },
     {}},
    {"AllowListedLowContrastIsKept",
     [](auto& c) {
         Json& r = Record(c, 5);
         // The picture name and the emoji are both repeated in the LowContrast entry below; the
         // two places have to agree.
         r["ImageTips"] = "movie6";
         // Taken out and added again after Picture, because this case runs with the house style,
         // which checks the order of members.
         r.erase("Difficulty");  // the picture comes before it
         r["Picture"] = Json{{"Emoji", "\xF0\x9F\x8E\xAC"}, {"Card", "#1E6FA8"}};
         r["Difficulty"] = 2;
         Json rules = RulesFile();
         rules["LowContrast"].push_back(
             {{"Picture", "movie6"}, {"Emoji", "\xF0\x9F\x8E\xAC"}, {"Why", "looked at and kept"}});
         c.rawTexts["rules/rules.json"] = rules.dump();
     },
     {},
     true},

    // The modes share no film, no picture and no fact.
    {"ChallengeWrongAnswerIsAMainFilm", [](auto& c) { Challenge(c, 4)["Answer"][2] = "Film 3"; },
     {C("record ID 4 (class 3 order 1): wrong answer \"Film 3\" is the right answer of main record ID 3 "
        "(content/main/chapter01.json); the modes share no film")}},
    {"ChallengeRightAnswerIsAMainFilm", [](auto& c) { Challenge(c, 5)["Answer"][0] = "film 7"; },
     {C("record ID 5 (class 3 order 2): right answer \"film 7\" is the right answer of main record ID 7 "
        "(content/main/chapter01.json); the modes share no film")}},
    {"ChallengeRightAnswerIsAMainDecoy", [](auto& c) { Challenge(c, 6)["Answer"][0] = "Decoy 2 b"; },
     {C("record ID 6 (class 4 order 1): right answer \"Decoy 2 b\" is a wrong answer of main record ID 2 "
        "(content/main/chapter01.json); the modes share no film")}},
    {"ChallengeDecoyMayBeAMainDecoy", [](auto& c) { Challenge(c, 6)["Answer"][1] = "Decoy 2 b"; }, {}},
    {"RebusInBothModes",
     [](auto& c) { Challenge(c, 2)["Picture"]["Emoji"] = "\xF0\x9F\x8E\xAC\xEF\xB8\x8F\xF0\x9F\x8D\xBF"; },
     {C("record ID 2 (class 2 order 1): the rebus \xF0\x9F\x8E\xAC\xEF\xB8\x8F\xF0\x9F\x8D\xBF is also main record "
        "ID 0's; the modes share no picture")}},
    {"StatementRestatesAMainQuestion",
     [](auto& c) { Statement(c, 1003)["Tips"] = "In Film 4, the tip for the question is short."; },
     {std::string(kInfinite) +
      "statement ID 1003 (difficulty 1): restates main record ID 4 (content/main/chapter01.json) about \"Film 4\" "
      "(both say \"tip\", \"question\"); a statement tells a fact no other mode asks"}},
    {"StatementAboutAnotherFactOfTheFilmIsFine",
     [](auto& c) { Statement(c, 1003)["Tips"] = "Film 4 was shot in black and white."; },
     {}},

    // Difficulty: a whole number 1 to 10 on every main question, climbing.
    {"DifficultyMissing", [](auto& c) { Record(c, 2).erase("Difficulty"); },
     {M("record ID 2 (chapter 1 level 1 order 3): missing \"Difficulty\" (1 to 10: how hard the question is)")}},
    {"DifficultyOutOfRange", [](auto& c) { Record(c, 9)["Difficulty"] = 11; },
     {M("record ID 9 (chapter 1 level 4 order 1): Difficulty 11 is outside 1 to 10")}},
    {"DifficultyNotAWholeNumber", [](auto& c) { Record(c, 9)["Difficulty"] = 3.5; },
     {M("record ID 9 (chapter 1 level 4 order 1): \"Difficulty\" must be a whole number, 1 to 10")}},
    {"LevelEasierThanTheOneBefore",
     [](auto& c) {
         // IDs 6 to 8 are level 3. Its mean falls to 1 while level 2 stays at 2, and level 4 still
         // lies above, so only one step breaks.
         for (int id : {6, 7, 8}) Record(c, id)["Difficulty"] = 1;
     },
     {M("level 3 is easier (mean difficulty 1.0) than level 2 (2.0); a chapter climbs from level 1 to 4")}},
    {"ChapterEasierThanTheOneBefore",
     [](auto& c) {
         c.chapters = testing::FixtureCatalogue(2, {{0, "movie1"}, {1, "pic-1"}});
         // Each chapter is flat, so no level is easier than the one before it and only the step
         // between the chapters is reported.
         for (Json& r : c.chapters[0].json["LevelList"]) r["Difficulty"] = 5;
         for (Json& r : c.chapters[1].json["LevelList"]) r["Difficulty"] = 4;
     },
     {std::string(kMain2) + "chapter 2 is easier (mean difficulty 4.0) than chapter 1 (5.0); the ladder climbs"}},
    {"ChapterWithinTheSlackIsFine",
     [](auto& c) {
         c.chapters = testing::FixtureCatalogue(2, {{0, "movie1"}, {1, "pic-1"}});
         for (Json& r : c.chapters[0].json["LevelList"]) r["Difficulty"] = 5;
         // Six records at 4 and six at 5 give a mean of 4.5, half a point below chapter 1, which
         // the rule tolerates. The easier half comes first, so the levels inside the chapter still
         // climb.
         for (std::size_t i = 0; i < 12; ++i) c.chapters[1].json["LevelList"][i]["Difficulty"] = i < 6 ? 4 : 5;
     },
     {}},

    // House style, where the content has its rules file.
    {"ChapterTitleTooLong", [](auto& c) { c.chapters[0].json["Title"] = "A chapter title far too long for a tile"; },
     {std::string(kMain) + "Title \"A chapter title far too long for a tile\" is longer than 24 characters"},
     true},
    {"RecordMembersOutOfOrder",
     [](auto& c) {
         Json& r = Record(c, 2);
         // A copy, since erasing would leave a reference dangling; adding the member again puts it
         // last.
         const Json tips = r["Tips"];
         r.erase("Tips");
         r["Tips"] = tips;
     },
     {M("record ID 2 (chapter 1 level 1 order 3): members must come in the order ID, Chapter, Level, Order, Tips, "
        "Answer, Diamond, ImageTips, Difficulty")},
     true},
    {"TipQuotesDialogue", [](auto& c) { Record(c, 2)["Tips"] = "He says \"I'll be back\" before he goes."; },
     {M("record ID 2 (chapter 1 level 1 order 3): Tips must not quote dialogue")}, true},
    {"TipOfTwoSentences",
     [](auto& c) { Record(c, 2)["Tips"] = "A cop fights on. Mr. Gruber loses in the end."; },
     {M("record ID 2 (chapter 1 level 1 order 3): Tips must be one sentence")}, true},
    {"CardTooDark", [](auto& c) { Record(c, 1)["Picture"]["Card"] = "#050505"; },
     {M("record ID 1 (chapter 1 level 1 order 2): Picture Card #050505 has luminance 0.002; keep it medium-dark "
        "(0.015 to 0.300) so the emoji stand out")},
     true},
    {"StatementTooLong",
     [](auto& c) { Statement(c, 2003)["Tips"] = std::string(121, 'a') + "."; },
     {std::string(kInfinite) + "statement ID 2003 (difficulty 2): Tips has 122 characters (at most 120)"}, true},
    {"NameWithASpace", [](auto& c) { c.names["names_en.json"]["BoyNameList"][0] = "Big Al"; },
     {"content/names/names_en.json: name \"Big Al\" holds spaces or control characters"}, true},
    {"SignInGiftDaysMoved",
     [](auto& c) {
         // The amounts keep to their own rules, with 150 on day 4, 250 on day 7 and the ordinary
         // days rising, so only the moved gift day is reported.
         c.extras["rewards/signin.json"] =
             Json{{"DiamondArray", {10, 15, 20, 150, 25, 30, 250}}, {"GiftDay", {2, 5, 7}}};
     },
     {"content/rewards/signin.json: GiftDay must be [2, 4, 7] (fixed in the dialog)"}, true},
    {"CollectionGiftsDoNotMatchTheLadder",
     [](auto& c) {
         // The diamonds fit the unlock chapter (3 + 100 = 103), which leaves one fault: the
         // fixture's ladder ends at chapter 1.
         c.extras["rewards/collection.json"] = Json{
             {"CollectGifts",
              Json::array({Json{{"GiftId", 0},
                                {"unlockChapter", 3},
                                {"GoodsList", Json::array({Json{{"GoodsId", 2001}, {"GoodsNum", 103}}})},
                                {"OneOfGoods", Json::array({Json{{"GoodsId", 1002}, {"GoodsNum", 1}},
                                                            Json{{"GoodsId", 1004}, {"GoodsNum", 1}}})}}})}};
     },
     {"content/rewards/collection.json: gift 0: opens after chapter 3, beyond the last chapter 1"}, true},
    {"ChallengeBelowItsFloor",
     [](auto& c) {
         Json rules = RulesFile();
         // The fixture's challenge has eight questions, far below this floor.
         rules["Floors"]["Challenge"] = 100;
         c.rawTexts["rules/rules.json"] = rules.dump();
     },
     {C("8 questions; at least 100")}, true},
};

// The case name becomes part of the test's name, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenAuthoring, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The meter draws with the emoji font itself: black chess pawn on a dark slate card is
// lost, a white ghost on it stands out.
TEST(EmojiInkMeter, MeasuresTheEmojiAsTheFontDrawsIt) {
    // Unlike the table, which uses FakeInk, this measures with real fonts.
    rules::EmojiInkMeter meter("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
    // The variation selector after the pawn asks for its emoji form instead of the plain text
    // symbol.
    const auto pawn = meter.Measure("\xE2\x99\x9F\xEF\xB8\x8F");
    const auto ghost = meter.Measure("\xF0\x9F\x91\xBB");
    // Both are optional; this stops the test before an empty one is dereferenced below.
    ASSERT_TRUE(pawn && ghost);
    const engine::Color slate = engine::Color::Rgb(0x34495E);
    // Uses the rule's own limit, so the check follows if that limit is changed.
    EXPECT_LT(rules::StandingOut(*pawn, slate), rules::kMinStandingOut);
    EXPECT_GT(rules::StandingOut(*ghost, slate), 0.8);
}

TEST(SharedFactWords, IgnoreTheTitleAndCommonWords) {
    // "Jaws" is dropped as the title and "the" as a common word, which leaves what the two facts
    // really share.
    EXPECT_THAT(rules::SharedFactWords("In Jaws the shark terrorises the town.",
                                       "A giant shark terrorises a beach town one summer.", "Jaws"),
                ::testing::ElementsAre("shark", "terrorises", "town"));
    // Two facts about the same film with nothing else in common must not count as a repeat.
    EXPECT_THAT(rules::SharedFactWords("Jaws was shot off Martha's Vineyard.", "A shark and a town.", "Jaws"),
                ::testing::IsEmpty());
}

TEST(DifficultyCurve, PrintsOneLinePerChapterAndTheToolReportsItsProblems) {
    FixtureContent content;
    std::vector<Problem> problems;
    const rules::RuleContent rules = rules::ReadRuleContent(content.ToFiles(), problems);
    const auto curve = rules::DifficultyCurveOf(rules);
    // Stops here if the size is wrong, since the lines below read the first element.
    ASSERT_EQ(curve.size(), 1u);
    // Three records each at 1, 2, 3 and 4: 30 / 12 = 2.5.
    EXPECT_DOUBLE_EQ(curve[0].mean, 2.5);
    EXPECT_EQ(curve[0].levelMeans, (std::array<double, 4>{1, 2, 3, 4}));
    std::ostringstream printed;
    rules::PrintCurve(curve, printed);
    // Pins the column layout down to the spaces; the mean of 2.5 is drawn as ten marks.
    EXPECT_THAT(printed.str(), ::testing::HasSubstr("      1   2.5   1-4     1.0  2.0  3.0  4.0   Chapter 1  ##########\n"));

    // The tool prints the curve of a folder, and fails on a bad value.
    const auto dir = testing::FreshDir("curve") / "content";
    // Written to disk only after this change, so the tool reads a folder with one value below the
    // range.
    content.chapters[0].json["LevelList"][0]["Difficulty"] = 0;
    content.Write(dir);
    std::ostringstream out, err;
    // A bad value gives exit code 1, yet the curve is still printed to `out`, with the problem
    // going to `err`.
    EXPECT_EQ(RunContentTool({"curve", "--content", dir.string()}, out, err), 1);
    EXPECT_THAT(out.str(), ::testing::HasSubstr("Chapter 1"));
    EXPECT_THAT(err.str(), ::testing::HasSubstr("record ID 0 (chapter 1 level 1 order 1): Difficulty 0 is outside 1 to 10"));
}

}  // namespace
}  // namespace reel
