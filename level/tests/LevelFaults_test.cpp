// The paths every player reaches beyond the happy one, played through the driver:
// a press sequence from a stored start, then the store and the screen afterwards.
#include <functional>

#include "gameui/NetworkPanel.h"
#include "level/ChapterRewardDialog.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;
using nlohmann::json;

// One row of the test table: a stored start, the presses to play and the state to find afterwards.
// Rows are plain data, so a new path needs only a new entry in kPaths; PlaysSoundly works through
// the fields in the order start, presses, store, expects.
struct FaultPath {
    const char* name;
    // Empty means the path plays on in the game SetUp already started. Keys not listed keep what
    // the fixture prepared, such as SP_GuideNormal at 1, which the tutorial path sets back to 0.
    std::map<std::string, int> start;  // written to the store, then the game restarts
    // Driver commands, plus: "right" / "wrong" (press the right answer of the question
    // shown / a wrong one), "restart", "network" (the network panel opens), and "try …"
    // for a command that may fail.
    std::vector<std::string> presses;
    // An expected -1 asserts that the key is absent, which differs from 0: PropHint at -1 shows
    // that the hint stock was left alone, while 0 in the tutorial path shows that the one hint in
    // stock was used.
    std::map<std::string, int> store;  // expected afterwards (missing keys read as -1)
    std::vector<std::string> expects;  // driver "expect" lines that must hold afterwards
};

// The numbers follow from the fixture's catalogue and defaults. Each right answer adds 2 diamonds
// to the default 500, so three give 506; 526 is those three plus 20 from the chapter reward.
// Question ids run from 0 with three per level and four levels per chapter, so chapter 2 opens
// with 12, and level 2 of chapter 1 with 3, which the hint moves on to 4. Waits of 21 and 25 s
// outlast the 20 s countdown, so digits still reading 20 prove that it was held.
const FaultPath kPaths[] = {
    {"HintDuringTheRevealOfTheLastQuestionJudgesOnce",
     {},
     {"right", "wait 1.5", "right", "wait 1.5", "right", "wait 0.3", "try tap Main/PropButtons/BtPropHint", "wait 3"},
     {{"EnglishCurrentLevel", 2}, {"PicPieces", 1}, {"Diamond", 506}, {"PropHint", -1}},
     {"expect Main/LevelResults/LevelCompleteDialog visible true"}},
    {"HintAfterAWrongAnswerDoesNotLoadTheNextQuestion",
     {},
     {"wrong", "wait 0.3", "try tap Main/PropButtons/BtPropHint", "wait 2"},
     {{"EnglishCurrentOrder", -1}, {"PropHint", -1}, {"Diamond", -1}},
     {"expect Main/LevelResults/FailDialog visible true", "expect Main/QuestionBoard/TextTips text Question 0"}},
    {"TimeOutThenAPressJudgesOnce",
     {},
     {"wait 21", "try tap Main/PropButtons/BtPropHint", "wait 1"},
     {{"PropHint", -1}, {"EnglishCurrentOrder", -1}},
     {"expect Main/LevelResults/FailDialog visible true",
      "expect Main/QuestionBoard/ImgStates/TextStates text ⏰ Time's up!"}},
    {"SkippingAChaptersLastLevelBringsItsRewardAndNothingCarriesOver",
     {{"EnglishCurrentLevel", 4}, {"PicPieces", 3}},
     {"wrong", "wait 2", "tap Main/LevelResults/FailDialog/BackImage/BtRetry", "wait 1", "wrong", "wait 2",
      "tap Main/LevelResults/FailDialog/BackImage/BtSkip", "wait 5.6",
      "expect Main/LevelResults/ChapterRewardDialog visible true", "wait 1.1",
      "tap Main/LevelResults/ChapterRewardDialog/BackImage/BtNo", "wait 2", "right", "wait 1.5", "right", "wait 1.5",
      "right", "wait 1.5"},
     {{"EnglishCurrentChapter", 2}, {"EnglishCurrentLevel", 2}, {"PicPieces", 4}, {"Diamond", 526},
      {"ChapterRewardPending", -1}},
     {"expect Main/LevelResults/ChapterRewardDialog visible false",
      "expect Main/LevelResults/LevelCompleteDialog visible true",
      "expect Main/LevelResults/LevelCompleteDialog/BackImage/ImgBoard/TextAnswer1 text ✅ Film 12"}},
    {"ARewardLeftOpenIsOfferedAgainAfterARestartAndPaidOnce",
     {{"EnglishCurrentLevel", 4}, {"PicPieces", 3}},
     {"right", "wait 1.5", "right", "wait 1.5", "right", "wait 1.5",
      "expect Main/LevelResults/ChapterRewardDialog visible true", "restart", "wait 0.5",
      "expect Main/LevelResults/ChapterRewardDialog visible true", "wait 1.1",
      "tap Main/LevelResults/ChapterRewardDialog/BackImage/BtNo", "wait 2", "restart", "wait 1"},
     {{"EnglishCurrentChapter", 2}, {"EnglishCurrentLevel", 1}, {"PicPieces", 4}, {"Diamond", 526},
      {"ChapterRewardPending", -1}},
     {"expect Main/LevelResults/ChapterRewardDialog visible false"}},
    {"AChapterPlayedAgainPaysNoSecondReward",
     {{"EnglishCurrentLevel", 4}, {"PicPieces", 7}, {"ChapterRewardOffered", 2}},
     {"right", "wait 1.5", "right", "wait 1.5", "right", "wait 1.5"},
     {{"EnglishCurrentChapter", 2}, {"EnglishCurrentLevel", 1}, {"PicPieces", 8}, {"Diamond", 506},
      {"ChapterRewardPending", -1}},
     {"expect Main/LevelResults/ChapterRewardDialog visible false",
      "expect Main/LevelResults/LevelCompleteDialog visible true"}},
    {"ThePropOfferOpenedDuringTheCountdownsEntranceHoldsIt",
     {{"PropHint", 0}, {"Diamond", 0}},
     {"restart", "wait 0.3", "tap Main/PropButtons/BtPropHint", "wait 25",
      "expect Main/TimeCount/Container/ImgTen text 2", "expect Main/TimeCount/Container/ImgOne text 0"},
     {{"Diamond", 0}},
     {"expect Main/LevelResults/FailDialog visible false", "expect Main/NoPropDialog visible true"}},
    {"TheNetworkPanelOpenedDuringTheEntranceHoldsTheCountdown",
     {},
     {"restart", "wait 0.1", "network", "wait 25"},
     {{"EnglishCurrentOrder", -1}},
     {"expect Main/TimeCount/Container/ImgTen text 2", "expect Main/TimeCount/Container/ImgOne text 0",
      "expect Main/LevelResults/FailDialog visible false"}},
    {"TheTutorialsHintStepHoldsTheCountdown",
     {{"SP_GuideNormal", 0}, {"SP_GuideNormalStep", 5}, {"EnglishCurrentLevel", 2}},
     {"wait 25", "expect Main/GuideManager/Step8 visible true", "expect Main/TimeCount/Container/ImgTen text 2",
      "tap Main/PropButtons/BtPropHint", "wait 1.5"},
     {{"SP_GuideNormalStep", 9}, {"EnglishCurrentOrder", 1}, {"PropHint", 0}},
     {"expect Main/LevelResults/FailDialog visible false", "expect Main/QuestionBoard/TextTips text Question 4"}},
    {"PastTheLastLevelNoCountdownAndTheHeaderSaysSo",
     {{"EnglishCurrentChapter", 3}},
     {"wait 25"},
     {{"EnglishCurrentChapter", 3}, {"EnglishCurrentLevel", -1}, {"EnglishCurrentOrder", -1}},
     {"expect Main/TimeCount visible false", "expect Main/NoLevelDialog visible true",
      "expect Main/LevelResults/FailDialog visible false",
      "expect Main/GameHead/Container/LevelPill/TextLevel text All levels cleared"}},
    {"AnAdvanceCutShortIsRepairedAtStart",
     {{"EnglishCurrentLevel", 5}},
     {},
     {{"EnglishCurrentChapter", 2}, {"EnglishCurrentLevel", 1}},
     {"expect Main/QuestionBoard/TextTips text Question 12"}},
};

// GoogleTest finds this overload by argument type and prints the path's name for a parameter;
// without it a failure would show the struct's raw bytes.
void PrintTo(const FaultPath& path, std::ostream* out) { *out << path.name; }

class LevelFaultTest : public LevelPlayTest, public ::testing::WithParamInterface<FaultPath> {
protected:
    void TestBody() override {}
    // Turns one step of a path into driver input. An ASSERT here leaves only this method, so the
    // caller has to check HasFatalFailure before the next step.
    void Press(const std::string& step) {
        if (step == "right" || step == "wrong") {
            DataManager* dm = DataManager::instance;
            const LevelItem* item =
                dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), MainManager::instance->m_nOrder);
            ASSERT_NE(item, nullptr) << "no question shown";
            // Answer[0] is the right title in the catalogue and Answer[1] is "Wrong A". ButtonWith
            // searches by text, so the path doesn't depend on which button holds the title.
            Run("tap " + ButtonWith(step == "right" ? item->Answer[0] : item->Answer[1]));
        } else if (step == "restart") {
            Restart();
        } else if (step == "network") {
            ASSERT_NE(NetworkPanel::instance, nullptr);
            NetworkPanel::instance->InitNetworkPanel({});
        } else if (step.rfind("try ", 0) == 0) {
            // The reply is dropped, so a refused tap doesn't fail the test; the store and screen
            // checks at the end decide. The substr(4) cuts off "try ".
            m_driver->Execute(step.substr(4));
        } else {
            Run(step);
        }
    }
};

TEST_P(LevelFaultTest, PlaysSoundly) {
    const FaultPath& path = GetParam();
    if (!path.start.empty()) {
        for (const auto& [key, value] : path.start) m_engine->Store().SetInt(key, value);
        // The start values have to be committed before the restart, so that the new run loads
        // them.
        ASSERT_TRUE(m_engine->Store().Commit());
        Restart();
    }
    for (const std::string& step : path.presses) {
        SCOPED_TRACE(step);
        Press(step);
        if (HasFatalFailure()) return;
    }
    for (const auto& [key, value] : path.store) EXPECT_EQ(m_engine->Store().GetInt(key, -1), value) << key;
    for (const std::string& line : path.expects) Run(line);
}

// The path's name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(FaultPaths, LevelFaultTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<FaultPath>& info) { return info.param.name; });

}  // namespace
}  // namespace reel
