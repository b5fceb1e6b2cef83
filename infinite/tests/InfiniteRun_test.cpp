// Infinite runs played from the home screen through the automation driver: answers by
// mouse and by key, the streak score, hearts lost, the extra-heart offer declined and
// taken, the result with the best score, and the best kept after a restart.
#include "infinite/tests/InfiniteFixture.h"

#include "infinite/InfiniteAnswerLook.h"
#include "infinite/InfiniteManager.h"
#include "engine/render/TextLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "gameui/LevelLook.h"
#include "gameui/ThemeDialog.h"

namespace reel {
namespace {

using testing::InfiniteRunTest;
namespace fs = std::filesystem;

TEST_F(InfiniteRunTest, RightAnswersScoreByStreakAndPayTheirDiamonds) {
    EnterRun();
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "0");
    int diamonds = 500;
    const int scores[] = {30, 70, 120};
    for (int i = 0; i < 3; ++i) {
        diamonds += Scene().CurrentDiamond;
        Answer(true, /*byKey=*/i == 1);
        EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), std::to_string(scores[i]));
    }
    EXPECT_EQ(Pref("Diamond", 500), diamonds);
    EXPECT_EQ(Text("Infinite/GameHead/Container/BtShop/DiamondPill/TextDiamond"), std::to_string(diamonds));
    EXPECT_EQ(Scene().CurrentDiamondCount, diamonds - 500);

    // A wrong answer breaks the streak and costs two seconds; the next right one pays 30.
    const float before = Time().CurrentTime;
    const std::string id = std::to_string(Scene().currentLevelItem->ID);
    Answer(false, /*byKey=*/true);
    EXPECT_NEAR(Time().CurrentTime, before - 2 - 1.1f, 0.05f);
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "120");
    EXPECT_EQ(Pref("Diamond", 500), diamonds) << "a wrong answer pays nothing";
    Answer(true);
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "150");

    const std::string log = Analytics();
    EXPECT_NE(log.find("\"limit:click:icon\""), std::string::npos);
    EXPECT_NE(log.find("\"limit:click:level_" + id + "_false\""), std::string::npos);
}

TEST_F(InfiniteRunTest, TheVerdictShowsByIconAndWord) {
    EnterRun();
    const bool answer = Scene().CurrentAnswer;
    Run(std::string("tap ") + (answer ? kFalse : kTrue));
    Run("wait 0.3");
    Run("expect Infinite/QuestionPart/AnswerFalseObject visible true");
    EXPECT_EQ(Text("Infinite/QuestionPart/AnswerFalseObject/Text"), "❌ Wrong!");
    // The second press of the same statement is not taken.
    Run(std::string("tap ") + (answer ? kTrue : kFalse));
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "0");
    Run("wait 0.8");
    Run("expect Infinite/QuestionPart/AnswerFalseObject visible false");
    Answer(true);
    Run("wait 0.3");
    EXPECT_EQ(Text("Infinite/AnswerPart/BtTrue/Text"), "✅ True");
    EXPECT_EQ(Text("Infinite/AnswerPart/BtFalse/Text"), "❌ False");
}

TEST_F(InfiniteRunTest, HeartsRunOutOfferDeclinedResultKeepsTheBestAcrossARestart) {
    EnterRun();
    Answer(true);
    Answer(true, true);  // 30 + 40
    // The bar takes a heart each time it runs empty; the last one glows.
    Run("wait 11");
    EXPECT_EQ(Time().HeartCount, 2);
    Run("wait 10");
    EXPECT_EQ(Time().HeartCount, 1);
    EXPECT_TRUE(Shown("Infinite/InfiniteTime/LightHeart"));
    EXPECT_FALSE(Shown("Infinite/InfiniteTime/Heart0"));
    LoseAllHearts();
    EXPECT_TRUE(Shown(kOffer));
    Run(std::string("tap ") + kOffer + "/BackImage/BtSkip");
    // Skipping may show an interstitial first (none has been shown yet).
    EXPECT_TRUE(Shown("TestInterstitial"));
    Run("tap TestInterstitial/BtClose");
    Run("wait 0.8");
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_TRUE(Shown(kResult));
    EXPECT_EQ(Text(std::string(kResult) + "/BackImage/ScorePart/TextValue"), "70");
    EXPECT_EQ(Text(std::string(kResult) + "/BackImage/BestPart/TextValue"), "0");
    EXPECT_TRUE(Shown(std::string(kResult) + "/BackImage/HighScoreObject"));
    EXPECT_EQ(Pref(InfiniteManager::kHighScoreKey, 0), 70);

    // Play again: a run that scores nothing; the offer runs out by itself.
    Run(std::string("tap ") + kResult + "/BackImage/BtNewGame");
    Run("wait 0.8");
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "0");
    EXPECT_EQ(Time().HeartCount, 3);
    LoseAllHearts();
    EXPECT_TRUE(Shown(kOffer));
    Run("wait 5.2");
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_TRUE(Shown(kResult));
    EXPECT_EQ(Text(std::string(kResult) + "/BackImage/BestPart/TextValue"), "70");
    EXPECT_FALSE(Shown(std::string(kResult) + "/BackImage/HighScoreObject"));

    // Home, and the best score outlives the game.
    Run(std::string("tap ") + kResult + "/BackImage/BtHome");
    Run("wait 0.5");
    EXPECT_EQ(Run("dump")["scene"], "Start");
    Restart();
    EXPECT_EQ(Pref(InfiniteManager::kHighScoreKey, 0), 70);
    EnterRun();
    LoseAllHearts();
    Run("key Escape");  // the back key skips the offer
    Run("wait 0.8");
    EXPECT_EQ(Text(std::string(kResult) + "/BackImage/BestPart/TextValue"), "70");
    const std::string log = Analytics();
    for (const char* event : {"limit:click:life_skip", "limit:click:retry", "limit:click:home"})
        EXPECT_NE(log.find(std::string("\"") + event + "\""), std::string::npos) << event;
}

TEST_F(InfiniteRunTest, TheExtraHeartIsOfferedOnceAndAVideoClosedEarlyEndsTheRun) {
    EnterRun();
    LoseAllHearts();
    const std::string statement = Text("Infinite/QuestionPart/Card/QuestionText");
    Run(std::string("tap ") + kOffer + "/BackImage/BtGet");
    Run("wait 5.5");  // the test video plays to its end
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_FALSE(Scene().GameIsOver);
    EXPECT_EQ(Time().HeartCount, 1);
    EXPECT_TRUE(Shown("Infinite/InfiniteTime/LightHeart"));
    EXPECT_EQ(Text("Infinite/QuestionPart/Card/QuestionText"), statement) << "the statement stays to be answered";
    Answer(true);
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "30");
    // The second time the hearts run out the result comes at once.
    LoseAllHearts();
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_TRUE(Shown(kResult));

    // Next run: the video closed before its end gives no heart.
    Run(std::string("tap ") + kResult + "/BackImage/BtNewGame");
    Run("wait 0.8");
    LoseAllHearts();
    Run(std::string("tap ") + kOffer + "/BackImage/BtGet");
    Run("wait 1");
    Run("tap TestVideo/BtClose");
    Run("wait 0.8");
    EXPECT_TRUE(Scene().GameIsOver);
    EXPECT_TRUE(Shown(kResult));
    EXPECT_NE(Analytics().find("\"limit:click:life_get\""), std::string::npos);
}

TEST_F(InfiniteRunTest, AWrongAnswerNearTheEndCostsAHeartOnTheNextFrame) {
    EnterRun();
    while (Time().CurrentTime > 1.5f) Run("wait 0.05");
    Answer(false);
    // The 1.1 s wait ran past the emptied bar: one heart gone, the bar full again since.
    EXPECT_EQ(Time().HeartCount, 2);
    EXPECT_GT(Time().CurrentTime, 8.5f);
    EXPECT_EQ(Text("Infinite/InfiniteTime/Heart2"), "🤍");
}

class InfiniteDamagedBankTest : public InfiniteRunTest {
protected:
    std::string BankText() const override { return "{\"LevelDifficultList\": ["; }
};

TEST_F(InfiniteDamagedBankTest, ADamagedBankSaysSoAndTheBackKeyLeadsHome) {
    EnterRun();
    EXPECT_EQ(Text("Infinite/QuestionPart/Card/QuestionText"), "No statements to play yet.");
    Run("key T");
    Run("wait 12");
    EXPECT_EQ(Time().HeartCount, 3) << "no run, no clock";
    Run("key Escape");
    Run("wait 0.6");
    Run("tap Infinite/SettingDialog/BackImage/BtQuit");
    Run("wait 0.5");
    EXPECT_EQ(Run("dump")["scene"], "Start");
}

// A build whose language has no infinite mode.
class InfiniteSwitchedOffTest : public InfiniteRunTest {
protected:
    void PrepareAssets(const fs::path& assets) override {
        const fs::path file = assets / "config" / "countries.json";
        nlohmann::json countries = nlohmann::json::parse(std::ifstream(file));
        for (auto& country : countries["CountryList"]) country["InfiniteEnabled"] = false;
        std::ofstream(file) << countries.dump();
    }
};

TEST_F(InfiniteSwitchedOffTest, TheHomeScreenOffersNoInfiniteMode) {
    Run("expect Start/HomePart visible true");
    Run("expect Start/HomePart/BtInfiniteMode visible false");
}

class InfiniteAidsTest : public InfiniteRunTest {
protected:
    void SeedStore() override {
        auto store = engine::KeyValueStore::Open(m_dir / "data" / "prefs.db");
        store->SetInt("PropTime", 1);
        store->SetInt("PropHint", 1);
        store->SetInt("Diamond", 150);
        ASSERT_TRUE(store->Commit());
    }
};

TEST_F(InfiniteAidsTest, AidsOnKeysTakeItemsThenDiamondsThenOpenTheShop) {
    EnterRun();
    EXPECT_EQ(Text("Infinite/DropPart/BtAddTime/CountPart/TextCount"), "x1");
    EXPECT_FALSE(Shown("Infinite/DropPart/BtAddTime/PricePart"));
    Run("wait 6");
    const float left = Time().CurrentTime;
    Run("key 1");  // a time item: 5 seconds back
    EXPECT_NEAR(Time().CurrentTime, left + 5, 0.05f);
    EXPECT_EQ(Pref("PropTime", 1), 0);
    EXPECT_TRUE(Shown("Infinite/DropPart/BtAddTime/PricePart"));

    // The hint answers right from the item, then for 120 diamonds.
    int diamonds = 150 + Scene().CurrentDiamond;
    Run("key 2");
    Run("wait 1.1");
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "30");
    EXPECT_EQ(Pref("PropHint", 1), 0);
    diamonds += Scene().CurrentDiamond - 120;
    Run("key 2");
    Run("wait 1.1");
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "70");
    EXPECT_EQ(Pref("Diamond", 0), diamonds);

    // The skip always costs 20 and keeps the streak.
    const std::string before = Text("Infinite/QuestionPart/Card/QuestionText");
    Run("key 3");
    Run("wait 1.1");
    EXPECT_NE(Text("Infinite/QuestionPart/Card/QuestionText"), before);
    EXPECT_EQ(Pref("Diamond", 0), diamonds - 20);
    EXPECT_EQ(Scene().ScoreAddNumber, 2);

    // Too few diamonds: the shop opens, the bar stands still, nothing is paid.
    m_engine->Store().SetInt("Diamond", 10);
    m_engine->Store().Commit();
    Run("key 3");
    Run("wait 0.6");
    EXPECT_TRUE(Shown("Infinite/ShopDialog"));
    const float still = Time().CurrentTime;
    Run("wait 2");
    EXPECT_FLOAT_EQ(Time().CurrentTime, still);
    EXPECT_EQ(Pref("Diamond", 0), 10);
    Run("key T");  // answers wait while the shop is open
    EXPECT_EQ(Scene().ScoreAddNumber, 2);
    Run("key Escape");  // closing the shop offers the video for diamonds
    Run("wait 0.6");
    EXPECT_FALSE(Shown("Infinite/ShopDialog"));
    EXPECT_TRUE(Shown("Infinite/RewardVideoDialog"));
    Run("key Escape");
    Run("wait 0.2");
    EXPECT_FALSE(Shown("Infinite/RewardVideoDialog"));
    Run("wait 1");
    EXPECT_LT(Time().CurrentTime, still) << "the bar runs again";
}

TEST_F(InfiniteRunTest, TheBackKeyPausesAndCanLeaveForHome) {
    EnterRun();
    // Leaving the app pauses the run too.
    Run("pause");
    Run("resume");
    Run("wait 0.6");
    EXPECT_TRUE(Shown("Infinite/InfinitePauseDialog"));
    Run("key Return");  // Continue has the ring
    Run("wait 0.2");
    EXPECT_FALSE(Shown("Infinite/InfinitePauseDialog"));
    // The back key opens the settings, which hold the bar.
    Run("key Escape");
    Run("wait 0.6");
    EXPECT_TRUE(Shown("Infinite/SettingDialog"));
    EXPECT_EQ(Text("Infinite/SettingDialog/BackImage/TextTitle"), "Paused");
    const float still = Time().CurrentTime;
    Run("key F");  // no answer while paused
    Run("wait 3");
    EXPECT_FLOAT_EQ(Time().CurrentTime, still);
    Run("key Escape");
    Run("wait 1");
    EXPECT_FALSE(Shown("Infinite/SettingDialog"));
    EXPECT_LT(Time().CurrentTime, still);
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "0");
    // Tab walks close, music, sound, assist, theme, comfort settings, resume to the way home;
    // Return takes it.
    Run("key Escape");
    Run("wait 0.6");
    for (int i = 0; i < 8; ++i) Run("key Tab");
    Run("key Return");
    Run("wait 0.5");
    EXPECT_EQ(Run("dump")["scene"], "Start");
    EXPECT_NE(Analytics().find("\"limit:click:back\""), std::string::npos);
}

TEST_F(InfiniteRunTest, TheThemePickerRepaintsTheRunningScreenAndHoldsTheBar) {
    EnterRun();
    Run("key Escape");
    Run("wait 0.6");
    ASSERT_TRUE(Shown("Infinite/SettingDialog/BackImage/BtTheme"));
    Run("tap Infinite/SettingDialog/BackImage/BtTheme");
    Run("wait 0.7");
    ASSERT_TRUE(Shown("Infinite/ThemeDialog"));
    EXPECT_FALSE(Shown("Infinite/SettingDialog"));
    const float held = Time().CurrentTime;
    InfiniteModeScene::instance->m_ThemeDialog->BackContent()->SetScrollOffset(160);
    Run("tap Infinite/ThemeDialog/BackImage/BackContent/Content/BtBack4");
    auto* background = InfiniteModeScene::instance->FindAs<engine::Panel>("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->ColorTop(), SceneBackground(4).top);
    Run("key F");  // no answer while the picker is open
    Run("wait 2");
    EXPECT_FLOAT_EQ(Time().CurrentTime, held);
    EXPECT_EQ(Text("Infinite/ScorePart/ScoreText"), "0");
    Run("key Escape");
    Run("wait 1");
    EXPECT_FALSE(Shown("Infinite/ThemeDialog"));
    EXPECT_LT(Time().CurrentTime, held) << "the bar runs again after";
}

}  // namespace
}  // namespace reel

namespace reel {
namespace {

// Every answer-button theme, both buttons, every look: the word and the key cap stay
// readable on both ends of the face, in the normal look and in high contrast.
TEST(InfiniteAnswerPaint, EveryThemeKeepsItsTextsReadable) {
    const struct {
        InfiniteAnswerLook look;
        const char* name;
    } looks[] = {{InfiniteAnswerLook::Normal, "normal"}, {InfiniteAnswerLook::Right, "right"}, {InfiniteAnswerLook::Wrong, "wrong"}};
    for (int theme = 0; theme < AnswerButtonThemeCount(); ++theme)
        for (int index = 0; index < 2; ++index)
            for (const auto& l : looks) {
                const InfiniteAnswerPaint paint = PaintInfiniteAnswer(theme, index, l.look);
                const std::string where = "theme " + std::to_string(theme) + (index ? " false " : " true ") + l.name;
                for (const engine::Color face : {paint.faceTop, paint.faceBottom}) {
                    EXPECT_GE(engine::ContrastRatio(paint.ink, face), 4.5f) << where;
                    EXPECT_GE(engine::ContrastRatio(paint.keyInk, face), 4.5f) << where << " key cap";
                }
                for (const engine::Color ink : {paint.ink, paint.keyInk}) {
                    const engine::ContrastPair plate = engine::HighContrastPair(ink);
                    EXPECT_GE(engine::ContrastRatio(plate.ink, plate.plate), 7.0f) << where << " high contrast";
                }
                // The look is the theme's own.
                const Gradient& own = AnswerButtonTheme(theme).looks[static_cast<std::size_t>(
                    l.look == InfiniteAnswerLook::Normal  ? ButtonType::Normal
                    : l.look == InfiniteAnswerLook::Right ? ButtonType::Right
                                                          : ButtonType::Wrong)];
                EXPECT_EQ(paint.faceTop, own.top) << where;
                EXPECT_EQ(paint.faceBottom, own.bottom) << where;
            }
}

// The answer-button look picked over a running screen repaints both buttons at once, the
// verdict looks of the next answer come in it too, and the next run starts in it.
TEST_F(InfiniteRunTest, TheAnswerButtonsTakeTheLookChosenInThePicker) {
    EnterRun();
    const auto face = [](int index) {
        return InfiniteModeScene::instance->FindAs<engine::Panel>(index == 0 ? "AnswerPart/BtTrue/Face"
                                                                              : "AnswerPart/BtFalse/Face");
    };
    const auto word = [](int index) {
        return InfiniteModeScene::instance->FindAs<engine::Label>(index == 0 ? "AnswerPart/BtTrue/Text"
                                                                              : "AnswerPart/BtFalse/Text");
    };
    for (int i = 0; i < 2; ++i) EXPECT_EQ(face(i)->ColorTop(), PaintInfiniteAnswer(0, i, InfiniteAnswerLook::Normal).faceTop);
    Run("key Escape");
    Run("wait 0.6");
    Run("tap Infinite/SettingDialog/BackImage/BtTheme");
    Run("wait 0.7");
    InfiniteModeScene::instance->m_ThemeDialog->ButtonContent()->SetScrollOffset(ThemeDialog::ButtonScrollFor(5));
    Run("tap Infinite/ThemeDialog/BackImage/ButtonContent/Content/BtButton5");
    for (int i = 0; i < 2; ++i) {
        const InfiniteAnswerPaint paint = PaintInfiniteAnswer(5, i, InfiniteAnswerLook::Normal);
        EXPECT_EQ(face(i)->ColorTop(), paint.faceTop) << i;
        EXPECT_EQ(word(i)->Style().color, paint.ink) << i;
    }
    EXPECT_NE(face(0)->ColorTop(), PaintInfiniteAnswer(0, 0, InfiniteAnswerLook::Normal).faceTop);
    Run("key Escape");
    Run("wait 1");

    // A wrong answer: the pressed button wrong, the other right, both words keep their marks.
    const int pressed = Scene().CurrentAnswer ? 1 : 0;
    Run(std::string("tap ") + (pressed == 0 ? kTrue : kFalse));
    EXPECT_EQ(face(pressed)->ColorTop(), PaintInfiniteAnswer(5, pressed, InfiniteAnswerLook::Wrong).faceTop);
    EXPECT_EQ(face(1 - pressed)->ColorTop(), PaintInfiniteAnswer(5, 1 - pressed, InfiniteAnswerLook::Right).faceTop);
    EXPECT_EQ(word(0)->Text().rfind("✅", 0), 0u);
    EXPECT_EQ(word(1)->Text().rfind("❌", 0), 0u);
    Run("wait 1.1");
    EXPECT_EQ(face(pressed)->ColorTop(), PaintInfiniteAnswer(5, pressed, InfiniteAnswerLook::Normal).faceTop);

    m_engine->Scenes().Load("Infinite");
    Run("wait 0.8");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(face(i)->ColorTop(), PaintInfiniteAnswer(5, i, InfiniteAnswerLook::Normal).faceTop);
}

}  // namespace
}  // namespace reel
