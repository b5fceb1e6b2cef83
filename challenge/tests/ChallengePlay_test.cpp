// The challenge's play screen: a round on the level boards with the clock pinned,
// played through the driver as a player would.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "challenge/ChallengeMainManager.h"
#include "challenge/ChallengeManager.h"
#include "challenge/tests/ChallengeFixture.h"
#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "gameui/ThemeDialog.h"
#include "gameui/LevelLook.h"
#include "home/StartManager.h"
#include "level/AnswerBoard.h"
#include "level/AnswerItem.h"
#include "services/LocalServices.h"

namespace reel {
namespace {

using testing::json;

class ChallengePlayTest : public testing::ChallengeTest {
protected:
    // withHome: the real home screen; otherwise an empty "Start" to return to.
    void Start(const char* now, bool withHome = false) {
        m_withHome = withHome;
        ChallengeTest::Start(now);
        M().CheckReset();
    }

    void RegisterScenes(engine::Engine& engine) override {
        if (m_withHome)
            engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
        else
            engine.Scenes().Register("Start", [] { return std::make_unique<engine::Node>("Start"); });
        engine.Scenes().Register("Challenge", [] { return std::make_unique<ChallengeMainManager>(); });
    }
    std::uint64_t Seed() const override { return 11; }
    double SettleSeconds() const override { return 0.2; }

    ChallengeMainManager& Screen() { return *ChallengeMainManager::instance; }
    DataManager& Data() { return *DataManager::instance; }

    // A round entered as the lobby enters it, played past its lead-in.
    void EnterRound(ChallengeMode mode, bool pastLeadIn = true) {
        (mode == ChallengeMode::First ? M().SetCurrentFirst(0) : M().SetCurrentNext(0));
        M().PlayGame(static_cast<int>(mode));
        Run("wait 0.1");
        ASSERT_EQ(Run("dump")["scene"], "Challenge");
        if (pastLeadIn) Run("wait 5.2");
    }
    // The button of the right (or a wrong) answer on the board now.
    std::string Answer(bool right) {
        const auto& items = AnswerBoard::instance->AnswerList();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->Visible() && items[i]->IsRight() == right)
                return "Challenge/AnswerBoard/AnswerItem" + std::to_string(i + 1) + "/BtSelf";
        ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " answer shown";
        return "";
    }
    // Presses an answer and lets its reveal and the next question's entry play out.
    void Press(bool right) {
        Run("tap " + Answer(right));
        Run("wait 2.2");
    }
    int CountEvents(const std::string& name) {
        std::ifstream in(m_data / kSecondAnalyticsFile);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"" + name + "\"") != std::string::npos) ++n;
        return n;
    }

    std::string Time() { return Text("Challenge/ImageTimeBg/TextTime"); }
    int Judged() { return M().GetCurrentRight() + M().GetCurrentWrong(); }

    static constexpr const char* kResult = "Challenge/ChallengeResultDialog";
    static constexpr const char* kSettings = "Challenge/SettingDialog";
    static constexpr const char* kGear = "Challenge/GameHead/Container/BtSetting";
    bool m_withHome = false;
};

TEST_F(ChallengePlayTest, EachQuestionIsJudgedOnceAndNothingCountsDuringTheLeadIn) {
    Start("2026-12-21T09:00:00");
    EnterRound(ChallengeMode::First, false);
    Run("wait 2.5");  // the answers are up, the countdown is not
    EXPECT_TRUE(Screen().IsWaiting());
    EXPECT_EQ(Text("Challenge/ImageTimeBg/TextTime"), "");
    Run("tap " + Answer(true));
    Run("key 1");
    Run("tap Challenge/BtnPrompt");
    Run("tap Challenge/BtBack");
    Run("wait 1.5");
    EXPECT_EQ(M().GetCurrentRight() + M().GetCurrentWrong(), 0) << "answers wait for the countdown";
    EXPECT_EQ(M().GetPromptFree(), 2);
    EXPECT_FALSE(Shown(kResult)) << "the back button waits too";

    Run("wait 1.3");
    EXPECT_FALSE(Screen().IsWaiting());
    EXPECT_EQ(Text("Challenge/ImageTimeBg/TextTime"), "03:00");
    const std::string right = Answer(true), wrong = Answer(false);
    Run("tap " + right);
    // The board is closed: a second press, a key and a prompt during the reveal add nothing.
    EXPECT_FALSE(Try("tap " + wrong)["ok"]);
    for (const char* key : {"1", "2", "3", "4", "h"}) Run(std::string("key ") + key);
    Run("wait 2.2");
    EXPECT_EQ(M().GetCurrentRight(), 1);
    EXPECT_EQ(M().GetCurrentWrong(), 0);
    EXPECT_EQ(M().GetCurrentFirst(), 5);
    EXPECT_EQ(M().GetPromptFree(), 2) << "the prompt was refused on a judged board";
    EXPECT_EQ(Screen().QuestionsShown(), 2);
    EXPECT_EQ(Text("Challenge/ImageScoreBg/TextScore"), "score:5") << "the flying score has landed";

    // The keys answer too: the right one by its place from the top.
    const auto shown = AnswerBoard::instance->InScreenOrder();
    int place = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->IsRight()) place = static_cast<int>(i) + 1;
    Run("key " + std::to_string(place));
    Run("wait 2.2");
    EXPECT_EQ(M().GetCurrentRight(), 2);
    EXPECT_EQ(Screen().QuestionsShown(), 3);
}

TEST_F(ChallengePlayTest, AWrongAnswerCostsAHeartAndTheLastOneEndsTheRound) {
    struct Case {
        int hearts;
        bool ends;
    };
    for (const Case c : {Case{2, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(c.hearts);
        Start("2026-12-21T09:00:00");
        const int diamonds = Data().GetDiamond();
        M().SetCurrentHeart(c.hearts);
        EnterRound(ChallengeMode::First);
        Press(true);
        Run("tap " + Answer(false));
        Run("wait 0.6");
        EXPECT_TRUE(Shown("Challenge/ImageHeartBg/LeftHeart")) << "the heart breaks at the reveal";
        EXPECT_FALSE(Shown(kResult)) << "the result waits for the answer to play out";
        Run("wait 1.6");
        EXPECT_EQ(M().GetCurrentHeart(), std::max(c.hearts - 1, 0));
        EXPECT_EQ(Text("Challenge/ImageHeartBg/TextHeart"), std::to_string(std::max(c.hearts - 1, 0)));
        EXPECT_EQ(M().GetCurrentWrong(), 1);
        EXPECT_EQ(Shown(kResult), c.ends);
        EXPECT_EQ(Screen().QuestionsShown(), c.ends ? 2 : 3);
        EXPECT_EQ(M().Mode, c.ends ? ChallengeMode::None : ChallengeMode::First);
        EXPECT_EQ(Data().GetDiamond(), diamonds) << "a right answer pays no diamonds in the challenge";
        if (c.ends) {
            Run("expect " + std::string(kResult) + "/BackImage/TextScore text SCORE: 5");
            Run("expect " + std::string(kResult) + "/BackImage/TextRight text CORRENT: 1");
            Run("expect " + std::string(kResult) + "/BackImage/TextWrong text WRONG: 1");
            Shot("result-no-heart");
        }
        TearDown();
    }
}

TEST_F(ChallengePlayTest, TheCountdownEndsTheRoundWithTheWindowAndFlashesOnce) {
    struct Case {
        const char* entered;
        const char* firstShown;  // the countdown when the lead-in ends
        int seconds;             // the whole round
    };
    // The time left is measured on entry (a few frames after the clock was pinned), so
    // the lead-in is not charged to the round and a round entered in its last seconds
    // still has them.
    for (const Case c : {Case{"2026-12-21T11:29:58", "00:01", 1}, Case{"2026-12-21T23:29:00", "00:59", 59}}) {
        SCOPED_TRACE(c.entered);
        Start(c.entered);
        M().CheckStatus();
        EnterRound(std::string(c.entered).find("T23") != std::string::npos ? ChallengeMode::Next : ChallengeMode::First,
                   false);
        Run("wait 5.05");
        EXPECT_EQ(Text("Challenge/ImageTimeBg/TextTime"), c.firstShown);
        int flashes = 0;
        bool wasShown = false;
        for (int tenth = 0; tenth < (c.seconds + 2) * 10 && !Shown(kResult); ++tenth) {
            Run("wait 0.1");
            const bool shown = Shown("Challenge/ImageWarning");
            if (shown && !wasShown) ++flashes;
            wasShown = shown;
        }
        EXPECT_TRUE(Shown(kResult));
        EXPECT_EQ(Text("Challenge/ImageTimeBg/TextTime"), "00:00");
        EXPECT_EQ(flashes, c.seconds >= 5 ? 1 : 0);
        EXPECT_EQ(M().Mode, ChallengeMode::None);
        // An answer pressed after the end counts for nothing.
        EXPECT_FALSE(Try("tap " + Answer(true))["ok"]);
        EXPECT_EQ(M().GetCurrentRight(), 0);
        TearDown();
    }
}

TEST_F(ChallengePlayTest, TwoPromptsARoundTheDaysFirstTwoFreeThenDiamonds) {
    Start("2026-12-21T09:00:00");
    Data().AddDiamond(300 - Data().GetDiamond());
    EnterRound(ChallengeMode::First);
    Run("expect Challenge/TextPrompt text 2/2");
    Run("key h");  // the keyboard's prompt
    Run("wait 1.4");
    Run("expect Challenge/TextPrompt text 1/2");
    Run("wait 0.8");
    EXPECT_EQ(M().GetCurrentRight(), 1) << "a prompt answers the question";
    EXPECT_EQ(M().GetCurrentScore(), 5);
    Run("tap Challenge/BtnPrompt");
    Run("wait 2.2");
    EXPECT_EQ(M().GetPromptFree(), 0);
    EXPECT_EQ(M().GetPromptCount(), 0);
    EXPECT_EQ(Data().GetDiamond(), 300) << "the day's first two prompts are free";
    Run("expect Challenge/BtnPrompt interactable false");
    Run("expect Challenge/BtnPrompt/PromptIcon text 🚫");
    Screen().OnClickProp();
    Run("wait 2.2");
    EXPECT_EQ(M().GetCurrentRight(), 2) << "a used-up prompt does nothing";
    Run("tap Challenge/BtBack");
    Run("wait 0.8");
    Run("expect " + std::string(kResult) + "/BackImage/TextScore text SCORE: 10");

    // The evening round: a prompt now costs 150 diamonds, and with 149 it is refused.
    Run("clock 2026-12-21T20:05:00");
    M().CheckStatus();
    EnterRound(ChallengeMode::Next);
    Run("expect Challenge/TextPromptCost visible true");
    Run("expect Challenge/TextPrompt visible false");
    Run("tap Challenge/BtnPrompt");
    Run("wait 2.2");
    EXPECT_EQ(Data().GetDiamond(), 150);
    EXPECT_EQ(M().GetCurrentNext(), 5);
    Data().AddDiamond(-1);
    const int asked = CountEvents("challenge:click:tobuy");
    for (int i = 0; i < 2; ++i) {
        Run("tap Challenge/BtnPrompt");
        Run("wait 0.6");
    }
    EXPECT_EQ(CountEvents("challenge:click:tobuy"), asked + 2) << "refused, and it can be pressed again";
    EXPECT_EQ(Data().GetDiamond(), 149);
    EXPECT_EQ(M().GetPromptCount(), 1);
    EXPECT_EQ(M().GetCurrentNext(), 5);
    Press(true);
    EXPECT_EQ(M().GetCurrentNext(), 10);
}

TEST_F(ChallengePlayTest, ARoundFromTheHomeScreensLobbyToItsResultAndBack) {
    Start("2026-12-21T08:05:00", true);  // Monday, round 1 open for five minutes
    Run("wait 3");
    // The first visit may greet the player with the day's sign-in: close what is open.
    for (int i = 0; i < 3 && !Try("tap Start/HomePart/ChallengeButton/BtChallenge")["ok"]; ++i) {
        Run("key Escape");
        Run("wait 0.7");
    }
    Run("wait 0.8");
    Run("expect Start/ChallengeDialog visible true");
    Run("tap Start/ChallengeDialog/BackImage/Round1/PlayButton1");
    Run("wait 0.5");
    ASSERT_EQ(Run("dump")["scene"], "Challenge");
    Run("expect Challenge/GuidePanel visible true");
    Shot("round-lead-in");
    Run("wait 5");
    Run("expect Challenge/GuidePanel visible false");
    EXPECT_TRUE(Data().GetGuideChallenge()) << "the round explains itself once";
    Press(true);
    Press(true);
    Shot("round-running");
    Press(false);
    Run("key Escape");  // the back key pauses; the settings' home leaves the round
    Run("wait 0.7");
    Shot("round-settings");
    Run("tap Challenge/SettingDialog/BackImage/BtQuit");
    Run("wait 0.8");
    Run("expect " + std::string(kResult) + "/BackImage/TextScore text SCORE: 10");
    Run("expect " + std::string(kResult) + "/BackImage/TextRight text CORRENT: 2");
    Run("expect " + std::string(kResult) + "/BackImage/TextWrong text WRONG: 1");
    Shot("round-result");
    json prefs = Run("prefs")["prefs"];
    EXPECT_EQ(prefs["CE_CurrentFirst"], 10);
    EXPECT_EQ(prefs["CE_CurrentScore"], 10);
    EXPECT_EQ(prefs["CE_CurrentHeart"], 2);
    EXPECT_EQ(CountEvents("challenge:click:back"), 1);

    Run("key Escape");  // on the result, the back key leads home as its button does
    Run("wait 1");
    ASSERT_EQ(Run("dump")["scene"], "Start");
    Run("expect Start/ChallengeDialog visible true");
    Run("expect Start/ChallengeDialog/ChallengeRankDialog visible true");
    Run("expect Start/DialyRewardDialog visible false");
    Run("expect Start/ChallengeDialog/BackImage/Round1/PlayButton1/Text text ✅ Played");
    Shot("home-after-round");
}

TEST_F(ChallengePlayTest, TheSettingsHoldTheRoundAndLetNothingBePressedBeneath) {
    Start("2026-12-21T09:00:00");
    EnterRound(ChallengeMode::First, false);
    // Opened in the lead-in: the lead-in holds, and home waits as End does.
    Run("wait 1");
    Run("key Escape");
    Run("wait 0.7");
    ASSERT_TRUE(Shown(kSettings));
    Run("expect " + std::string(kSettings) + "/BackImage/TextTitle text Paused");
    EXPECT_FALSE(Shown(std::string(kSettings) + "/BackImage/BtAssist")) << "no assist in a ranked round";
    EXPECT_NE(Text(std::string(kSettings) + "/BackImage/TextKeys").find("H prompt"), std::string::npos);
    EXPECT_FALSE(Try("tap " + std::string(kSettings) + "/BackImage/BtQuit")["ok"]);
    Run("wait 10");
    EXPECT_TRUE(Screen().IsWaiting());
    Run("key Escape");  // Escape again goes on playing
    EXPECT_FALSE(Shown(kSettings));
    Run("wait 3");
    EXPECT_TRUE(Screen().IsWaiting()) << "the lead-in went on where it stood";
    Run("wait 1.2");
    EXPECT_FALSE(Screen().IsWaiting());
    EXPECT_EQ(Time(), "03:00");

    // Opened by the gear while the countdown runs: its seconds stand still and nothing on
    // the screen counts, by mouse, key or call.
    Run("wait 2");
    EXPECT_EQ(Time(), "02:58");
    Run("tap " + std::string(kGear));
    Run("wait 0.7");
    ASSERT_TRUE(Shown(kSettings));
    Run("wait 30");
    EXPECT_EQ(Time(), "02:58");
    EXPECT_FALSE(Try("tap " + Answer(true))["ok"]);
    EXPECT_FALSE(Try("tap Challenge/BtBack")["ok"]);
    for (const char* key : {"1", "2", "3", "4", "h"}) Run(std::string("key ") + key);
    AnswerBoard::instance->PressByKey(1);
    Screen().OnClickProp();
    Screen().OnClickBack();
    Run("wait 2.2");
    EXPECT_EQ(Judged(), 0);
    EXPECT_EQ(M().GetPromptFree(), 2);
    EXPECT_FALSE(Shown(kResult));
    EXPECT_TRUE(Shown(kSettings));
    Run("tap " + std::string(kSettings) + "/BackImage/BtResume");
    Run("wait 1.05");
    EXPECT_EQ(Time(), "02:57") << "the second under way when it opened goes on from where it stood";

    // An answer pressed just before the settings opened is judged once, under them.
    Run("tap " + Answer(true));
    Run("key Escape");
    Run("wait 5");
    EXPECT_TRUE(Shown(kSettings));
    EXPECT_EQ(M().GetCurrentRight(), 1);
    EXPECT_EQ(Judged(), 1);
    EXPECT_EQ(Screen().QuestionsShown(), 2);
    EXPECT_EQ(Time(), "02:57");
    Run("key Escape");
    Run("wait 2.2");
    EXPECT_EQ(Judged(), 1);
    EXPECT_EQ(Time(), "02:55");

    // A last heart lost in an answer that plays out under the settings ends the round:
    // the result replaces them, and its back key leads home.
    M().SetCurrentHeart(1);
    Run("tap " + Answer(false));
    Run("key Escape");
    Run("wait 2.5");
    EXPECT_TRUE(Shown(kResult));
    EXPECT_FALSE(Shown(kSettings));
    Run("key Escape");
    Run("wait 0.5");
    EXPECT_EQ(Run("dump")["scene"], "Start");
}

TEST_F(ChallengePlayTest, HomeFromTheSettingsLeavesTheRoundAsEndDoes) {
    // The same round left by its End button and by the settings' home button.
    struct Case {
        const char* name;
        std::vector<std::string> leave;
    };
    const std::vector<Case> cases = {
        {"End", {"tap Challenge/BtBack"}},
        {"settings", {"tap " + std::string(kGear), "wait 0.7", "tap " + std::string(kSettings) + "/BackImage/BtQuit"}},
    };
    std::vector<json> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("2026-12-21T09:00:00");
        EnterRound(ChallengeMode::First);
        Press(true);
        Press(false);
        for (const std::string& line : c.leave) Run(line);
        Run("wait 0.8");
        EXPECT_TRUE(Shown(kResult));
        EXPECT_FALSE(Shown(kSettings));
        EXPECT_EQ(M().Mode, ChallengeMode::None);
        Run("expect " + std::string(kResult) + "/BackImage/TextScore text SCORE: 5");
        EXPECT_EQ(CountEvents("challenge:click:back"), 1);
        // The result's back key leads home; the round is counted once.
        Run("key Escape");
        Run("wait 0.5");
        EXPECT_EQ(Run("dump")["scene"], "Start");
        const json prefs = Run("prefs")["prefs"];
        json round;
        for (const auto& [key, value] : prefs.items())
            if (key.rfind("CE_", 0) == 0 || key == "Diamond") round[key] = value;
        results.push_back(round);
        TearDown();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0]["CE_CurrentFirst"], 5);
    EXPECT_EQ(results[0]["CE_CurrentHeart"], 2);
}

TEST_F(ChallengePlayTest, ALookChosenOverTheRoundRepaintsItAtOnceAndHoldsTheClock) {
    Start("2026-12-21T09:00:00");
    EnterRound(ChallengeMode::First);
    Run("tap " + std::string(kGear));
    Run("wait 0.7");
    Run("tap " + std::string(kSettings) + "/BackImage/BtTheme");
    Run("wait 0.7");
    ASSERT_TRUE(Shown("Challenge/ThemeDialog"));
    EXPECT_FALSE(Shown(kSettings));
    const std::string time = Time();
    Screen().m_dialogTheme->BackContent()->SetScrollOffset(160);
    Screen().m_dialogTheme->ButtonContent()->SetScrollOffset(95);
    Run("tap Challenge/ThemeDialog/BackImage/BackContent/Content/BtBack5");
    Run("tap Challenge/ThemeDialog/BackImage/ButtonContent/Content/BtButton4");
    Run("tap Challenge/ThemeDialog/BackImage/BtFont0");
    Shot("round-theme");
    EXPECT_EQ(Screen().FindAs<engine::Panel>("Background")->ColorTop(), SceneBackground(5).top);
    for (int i = 1; i <= 4; ++i) {
        const std::string item = "AnswerBoard/AnswerItem" + std::to_string(i) + "/BtSelf/";
        auto* face = Screen().FindAs<engine::Panel>(item + "ImgSelf");
        ASSERT_NE(face, nullptr) << item;
        EXPECT_EQ(face->ColorTop(), AnswerButtonTheme(4).looks[0].top) << item;
        // The chosen white does not read on these light buttons: the dark ink stands in.
        EXPECT_EQ(Screen().FindAs<engine::Label>(item + "TextAnswer")->Style().color, look::kInk) << item;
    }
    Run("wait 3");
    EXPECT_EQ(Time(), time) << "the picker holds the round too";
    EXPECT_EQ(Judged(), 0);
    Run("key Escape");
    EXPECT_FALSE(Shown("Challenge/ThemeDialog"));
    Shot("round-repainted");
    Press(true);
    EXPECT_EQ(M().GetCurrentRight(), 1);
    // The next question's buttons come up in the chosen look too.
    auto* face = Screen().FindAs<engine::Panel>("AnswerBoard/AnswerItem1/BtSelf/ImgSelf");
    EXPECT_EQ(face->ColorTop(), AnswerButtonTheme(4).looks[0].top);

    // A look chosen while an answer plays out leaves its verdict showing.
    const std::string right = Answer(true);
    Run("tap " + right);
    Run("wait 0.5");
    auto* verdict = Screen().FindAs<engine::Panel>(right.substr(std::string("Challenge/").size()) + "/ImgSelf");
    ASSERT_NE(verdict, nullptr);
    const engine::Color shown = verdict->ColorTop();
    EXPECT_EQ(shown, AnswerButtonTheme(4).looks[static_cast<int>(ButtonType::Right)].top);
    Screen().m_dialogTheme->OnButtonThemeButtonClick(1);
    EXPECT_EQ(verdict->ColorTop(), shown);
    Run("wait 2.2");
    EXPECT_EQ(face->ColorTop(), AnswerButtonTheme(1).looks[0].top);
}

}  // namespace
}  // namespace reel
