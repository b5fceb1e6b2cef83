// The challenge's play screen: a round on the level boards with the clock pinned,
// played through the driver as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "challenge/ChallengeMainManager.h"
#include "challenge/ChallengeManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/GameObjects.h"
#include "engine/app/AutomationDriver.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "home/StartManager.h"
#include "level/AnswerBoard.h"
#include "level/AnswerItem.h"
#include "services/LocalServices.h"
#include "services/SdkManager.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ChallengePlayTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_driver.reset();
        m_engine.reset();
        EnumEventSystem::Instance().OnRecycled();
        fs::remove_all(m_dir);
    }

    // withHome: the real home screen; otherwise an empty "Start" to return to.
    void Start(const char* now, bool withHome = false) {
        m_dir = fs::temp_directory_path() / ("rq-chplay-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.assetsDir = REEL_ASSETS_DIR;
        options.dataDir = m_dir / "data";
        options.seed = 11;
        options.offline = true;
        options.now = engine::ParseLocalIso(now);
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        EnumEventSystem::Instance().OnRecycled();
        SdkManager::Instance().ResetForTesting();
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        CreateLongLivedObjects({"file://" + (m_dir / "no-content").string(), false});
        ASSERT_TRUE(ChallengeManager::Create()->Init());
        if (withHome)
            m_engine->Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
        else
            m_engine->Scenes().Register("Start", [] { return std::make_unique<engine::Node>("Start"); });
        m_engine->Scenes().Register("Challenge", [] { return std::make_unique<ChallengeMainManager>(); });
        m_engine->Scenes().Load("Start");
        engine::Engine* e = m_engine.get();
        m_driver = std::make_unique<engine::AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
        Run("wait 0.2");
        M().CheckReset();
    }

    json Run(const std::string& line) {
        json reply = m_driver->Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }
    json Try(const std::string& line) { return m_driver->Execute(line); }
    std::string Text(const std::string& path) { return Run("find " + path)["node"]["text"].get<std::string>(); }
    bool Shown(const std::string& path) { return Run("find " + path)["node"]["visible"].get<bool>(); }
    ChallengeManager& M() { return *ChallengeManager::instance; }
    ChallengeMainManager& Screen() { return *ChallengeMainManager::instance; }
    DataManager& Data() { return *DataManager::instance; }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("REEL_CHALLENGE_SHOTS")) Run("screenshot " + std::string(dir) + "/" + name + ".png");
    }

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
        std::ifstream in(m_dir / "data" / kSecondAnalyticsFile);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"" + name + "\"") != std::string::npos) ++n;
        return n;
    }

    static constexpr const char* kResult = "Challenge/ChallengeResultDialog";
    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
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
    Run("key Escape");  // the back key ends the round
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

}  // namespace
}  // namespace reel
