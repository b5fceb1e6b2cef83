// Level play driven as a player would: through the automation driver on a headless
// engine, with a small catalogue written by the test.
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;
using nlohmann::json;

TEST_F(LevelPlayTest, AnsweringALevelRightPaysAdvancesAndAddsAPiece) {
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Chapter 1 · Level 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 0");
    for (int order = 1; order <= 3; ++order) AnswerRight(order);
    Run("expect Main/LevelResults/LevelCompleteDialog/BackImage/ImgBoard/TextAnswer3 text ✅ Film 2");
    GoOnAfterLevel(false);

    EXPECT_EQ(Pref("Diamond"), 500 + 3 * 2);
    EXPECT_EQ(Pref("EnglishCurrentChapter"), 1);
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 2);
    EXPECT_EQ(Pref("EnglishCurrentOrder"), 0);
    EXPECT_EQ(Pref("PicPieces"), 1);
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Chapter 1 · Level 2");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 3");

    // Progress survives a restart of the game.
    Restart();
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Chapter 1 · Level 2");
    EXPECT_EQ(Text("Main/GameHead/Container/BtShop/DiamondPill/TextDiamond"), "506");
}

TEST_F(LevelPlayTest, FourthLevelMovesIntoTheNextChapter) {
    for (int level = 1; level <= 4; ++level) {
        for (int order = 1; order <= 3; ++order) AnswerRight(order);
        if (level == 4) {
            // The picture is complete: the chapter reward, then the answers of level 1-4.
            Run("expect Main/LevelResults/ChapterRewardDialog visible true");
            Run("expect Main/LevelResults/ChapterRewardDialog/BackImage/TextChapter text Chapter 1");
            EXPECT_EQ(Pref("EnglishCurrentChapter"), 2) << "the reward moved the position on";
        }
        GoOnAfterLevel(level == 4);
    }
    EXPECT_EQ(Pref("EnglishCurrentChapter"), 2);
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 1);
    EXPECT_EQ(Pref("PicPieces"), 4);
    EXPECT_EQ(Pref("Diamond"), 500 + 12 * 2 + 20);
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Chapter 2 · Level 1");
}

TEST_F(LevelPlayTest, ATimeOutIsAWrongAnswer) {
    AnswerRight(1);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");
    Run("wait 21");  // past the 20-second countdown (it starts after the board's entry)
    EXPECT_EQ(Pref("Diamond"), 502) << "a time-out pays nothing";
    EXPECT_EQ(Pref("EnglishCurrentOrder"), 1);
    // On question 2 the second-chance offer comes first; when it runs out, the fail dialog.
    Run("expect Main/LevelResults/RecoveryDialog visible true");
    Run("expect Main/LevelResults/RecoveryDialog/BackImage/Container/ImgOne text 6");
    Run("wait 6.1");
    Run("expect Main/LevelResults/RecoveryDialog visible false");
    Run("expect Main/LevelResults/FailDialog visible true");
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible true");
    Run("wait 0.5");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 0") << "a retry starts the level again";
    EXPECT_EQ(Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne"), "20");
    std::ifstream analytics(m_dir / "data" / "analytics-second.jsonl");
    const std::string log((std::istreambuf_iterator<char>(analytics)), {});
    EXPECT_NE(log.find("\"level:word:1_1_2:wrong\""), std::string::npos);
}

TEST_F(LevelPlayTest, WrongOnTheFirstQuestionOffersRetryThenSkip) {
    Run("tap " + ButtonWith("Wrong A"));
    const json second = m_driver->Execute("tap " + ButtonWith("Film 0"));
    EXPECT_FALSE(second["ok"]) << "the board locks at the first press";
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 500);
    // The first failure on question 1 offers a retry only.
    Run("expect Main/LevelResults/FailDialog visible true");
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible false");
    Run("wait 0.6");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 1");
    Run("tap " + ButtonWith("Wrong B"));
    Run("wait 1.5");
    // The second offers the skip: a video moves on to the next level, without a piece.
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible true");
    Run("wait 0.6");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtSkip");
    Run("wait 5.5");
    Run("wait 0.5");
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 2);
    EXPECT_EQ(Pref("PicPieces"), 0);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 3");
}

TEST_F(LevelPlayTest, SecondChanceVideoReplaysTheSameQuestion) {
    AnswerRight(1);
    Run("tap " + ButtonWith("Wrong C"));
    Run("wait 1.5");
    Run("expect Main/LevelResults/RecoveryDialog visible true");
    Run("tap Main/LevelResults/RecoveryDialog/BackImage/BtRecovery");
    Run("wait 5.5");  // the test video plays to the end; the offer's clock waits for it
    Run("expect Main/LevelResults/RecoveryDialog visible false");
    Run("expect Main/LevelResults/FailDialog visible false");
    Run("wait 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");
}

TEST_F(LevelPlayTest, PropsFromStockThenDiamondsThenVideo) {
    // Delete: the one in stock fades the first wrong answer in catalogue order.
    Run("tap Main/PropButtons/BtPropDelete");
    EXPECT_EQ(Pref("PropDeleteAnswer"), 0);
    // Hint: the one in stock answers right.
    Run("tap Main/PropButtons/BtPropHint");
    EXPECT_EQ(Pref("PropHint"), 0);
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 502);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");

    // With no stock, a hint costs diamonds.
    const int price = DataManager::instance->Settings().PropHintCost;
    Run("tap Main/PropButtons/BtPropHint");
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 502 - price + 2);

    // With no diamonds either, the no-prop offer plays a video and the hint applies.
    m_engine->Store().SetInt("Diamond", 0);
    Run("tap Main/PropButtons/BtPropHint");
    Run("expect Main/NoPropDialog visible true");
    Run("wait 0.7");  // the dialog pops up
    Run("tap Main/NoPropDialog/BackImage/BtVideo");
    Run("expect TestVideo visible true");
    Run("wait 5.2");
    Run("expect TestVideo visible false");
    Run("expect Main/NoPropDialog visible false");
    EXPECT_EQ(DataManager::instance->GetDropAdCount(PropType::Hint), 2);
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 2) << "the video hint answered right";
}

TEST_F(LevelPlayTest, TheLastLevelOfTheCatalogueEndsInTheAllClearedDialog) {
    // Jump to the last level (chapter 2, level 4) and finish it.
    DataManager::instance->SetCurrentChapter(2);
    DataManager::instance->SetCurrentLevel(4);
    DataManager::instance->SetPicPieces(7);
    Restart();
    for (int order = 1; order <= 3; ++order) AnswerRight(order);
    GoOnAfterLevel(true);
    EXPECT_EQ(Pref("EnglishCurrentChapter"), 3) << "past the catalogue";
    Run("wait 1");
    Run("expect Main/NoLevelDialog visible true");
    Run("expect Main/NoLevelDialog/BackImage/TipsText text Congrats! All Level Cleared! Play any chapter again:");
    Run("expect Main/NoLevelDialog/BackImage/BtGo visible false");
    Run("expect Main/TimeCount visible false");
}

TEST_F(LevelPlayTest, AnOpenDialogHoldsTheCountdown) {
    DataManager::instance->SetPropHint(0);
    DataManager::instance->SetDiamond(0);
    Run("wait 2");
    const std::string before = Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne");
    Run("tap Main/PropButtons/BtPropHint");  // no hint, no diamonds: the video offer opens
    Run("expect Main/NoPropDialog visible true");
    Run("wait 5");
    EXPECT_EQ(Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne"), before);
    Run("wait 0.6");
    Run("tap Main/NoPropDialog/BackImage/BtClose");
    Run("wait 3");
    EXPECT_NE(Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne"), before)
        << "the countdown runs again once the dialog is closed";
}

class TutorialTest : public LevelPlayTest {
protected:
    bool WithTutorial() const override { return true; }
    int Step() { return DataManager::instance->GetGuideNormalStep(); }
};

TEST_F(TutorialTest, FreshPlayerIsWalkedThroughTheScreenAndTheHint) {
    Run("expect Main/GuideManager/Normal visible true");
    Run("expect Main/GuideManager/Step1 visible true");
    Run("wait 3");
    // The countdown waits for the first steps.
    Run("expect Main/TimeCount/Container/ImgOne text 0");
    for (int step = 2; step <= 4; ++step) {
        Run("tap Main/GuideManager/Normal");
        Run("expect Main/GuideManager/Step" + std::to_string(step) + " visible true");
        EXPECT_EQ(Step(), step);
    }
    Run("tap Main/GuideManager/Normal");
    EXPECT_EQ(Step(), 4) << "at step 4 only the right answer moves on";
    Run("expect Main/GuideManager/Hand visible true");
    const json covered = m_driver->Execute("tap " + ButtonWith("Wrong A"));
    EXPECT_FALSE(covered["ok"]) << "wrong answers stay under the overlay";
    AnswerRight(1);
    EXPECT_EQ(Step(), 5);
    Run("expect Main/GuideManager/Normal visible false");
    AnswerRight(2);
    AnswerRight(3);
    GoOnAfterLevel(false);  // level 1-2 loads and the hint lesson begins

    Run("wait 2");
    Run("expect Main/GuideManager/Step8 visible true");
    EXPECT_EQ(Step(), 8);
    Run("tap Main/PropButtons/BtPropHint");
    Run("wait 1.5");
    EXPECT_EQ(Step(), 9);
    EXPECT_TRUE(DataManager::instance->GetGuideNormal());
    Run("expect Main/GuideManager/Normal visible false");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 4") << "the hint answered question 1 of level 1-2";

    Restart();
    Run("expect Main/GuideManager visible false");
}

}  // namespace
}  // namespace reel
