// The settings of level play, driven as a player would: Escape pauses and resumes,
// the theme picker changes the running screen, a question is reported, the countdown
// assist gives more time, and the rating prompt of the tenth level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/base/Version.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/LevelLook.h"
#include "gameui/QuestionReport.h"
#include "gameui/ThemeDialog.h"
#include "gameui/UiLook.h"
#include "engine/ui/ScrollList.h"
#include "level/MainManager.h"
#include "services/ReportChannel.h"
#include "services/ReportOutbox.h"
#include "level/TimeCount.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using testing::LevelPlayTest;
using testing::json;

// The helpers look the state up again on each call, through the driver or MainManager::instance,
// so a test can go on using them after Restart().
class LevelSettingsTest : public LevelPlayTest {
protected:
    bool Shown(const std::string& path) { return Run("find " + path)["node"]["visible"].get<bool>(); }
    // A key that was not stored reads as -1. That keeps it apart from a stored 0, which is a real
    // choice such as font 0 in the theme test.
    int Pref(const std::string& key) { return Run("prefs")["prefs"].value(key, -1); }
    // This is the countdown's own float and not the digits on screen, so a test can tell a held
    // clock from one that moved by a fraction of a second.
    float LeftTime() { return MainManager::instance->m_timeCount->LeftTime; }
    // Escape goes to the topmost open dialog first, so call this with nothing else open; otherwise
    // the key closes that dialog instead of opening the settings.
    void OpenSettings() {
        Run("key Escape");
        Run("wait 0.6");
        ASSERT_TRUE(Shown("Main/SettingDialog"));
    }
};

TEST_F(LevelSettingsTest, EscapePausesThePlayAndEscapeAgainResumes) {
    OpenSettings();
    EXPECT_EQ(Text("Main/SettingDialog/BackImage/TextTitle"), "Paused");
    EXPECT_FALSE(Shown("Main/SettingDialog/BackImage/BtRate")) << "no rating in the middle of a level";
    EXPECT_FALSE(Shown("Main/SettingDialog/BackImage/BtFeedback"));
    EXPECT_NE(Text("Main/SettingDialog/BackImage/TextKeys").find("H hint"), std::string::npos);
    // The value is taken once the dialog is up. Three seconds later it must be the same, and one
    // second after closing it must be lower, which shows that the clock was held and not stopped
    // for good.
    const float held = LeftTime();
    Run("wait 3");
    EXPECT_FLOAT_EQ(LeftTime(), held) << "the countdown holds while the settings are open";
    // The first press of an answer locks the whole board. AnswerItem1 still being interactable
    // therefore shows that key 1 did not reach the answers beneath the dialog, whichever button
    // the shuffle put on top.
    Run("key 1");
    Run("expect Main/AnswerBoard/AnswerItem1/BtSelf interactable true");
    Run("key Escape");
    EXPECT_FALSE(Shown("Main/SettingDialog"));
    Run("wait 1");
    EXPECT_LT(LeftTime(), held) << "and runs again after";
    // The gear of the head bar opens the same dialog.
    Run("tap Main/GameHead/Container/BtSetting");
    Run("wait 0.6");
    EXPECT_TRUE(Shown("Main/SettingDialog"));
}

TEST_F(LevelSettingsTest, ThemeChoicesAreStoredAndShownOnTheRunningScreen) {
    OpenSettings();
    Run("tap Main/SettingDialog/BackImage/BtTheme");
    Run("wait 0.7");
    ASSERT_TRUE(Shown("Main/ThemeDialog"));
    EXPECT_FALSE(Shown("Main/SettingDialog"));
    // The stored choices are ticked: the defaults are background 0, buttons 0, font 1.
    for (const std::string tick : {"BackContent/Content/BtBack0/Tick", "ButtonContent/Content/BtButton0/Tick", "BtFont1/Tick"})
        EXPECT_TRUE(Shown("Main/ThemeDialog/BackImage/" + tick)) << tick;
    EXPECT_FALSE(Shown("Main/ThemeDialog/BackImage/BtFont0/Tick"));

    // Taken before the first choice and compared after the last one, so neither the presses nor
    // the repainting of the screen may let the countdown move.
    const float held = LeftTime();
    struct Choice {
        std::string button;
        std::string key;
        int id;
    };
    // The number in a button's name is also the id stored under its key, and for the first two
    // rows the id that SceneBackground and AnswerButtonTheme are asked for below.
    const std::vector<Choice> choices = {{"BackContent/Content/BtBack4", "gamebackthemeid", 4},
                                         {"ButtonContent/Content/BtButton3", "gamebuttonthemeid", 3},
                                         {"BtFont0", "gamefontkthemeid", 0}};
    for (const Choice& c : choices) {
        // A look further down the list is scrolled into view before it is pressed.
        if (c.id >= 2) MainManager::instance->m_dialogTheme->BackContent()->SetScrollOffset(160);
        // Both lists are scrolled for either of the first two rows, which does no harm to the
        // other list. The font row has id 0 and skips this, as its buttons sit outside the lists.
        if (c.id >= 2) MainManager::instance->m_dialogTheme->ButtonContent()->SetScrollOffset(95);
        Run("tap Main/ThemeDialog/BackImage/" + c.button);
        EXPECT_EQ(Pref(c.key), c.id) << c.key;
        EXPECT_TRUE(Shown("Main/ThemeDialog/BackImage/" + c.button + "/Tick")) << c.button;
    }
    EXPECT_FALSE(Shown("Main/ThemeDialog/BackImage/BackContent/Content/BtBack0/Tick")) << "one tick a list";

    // The picker is still open here: the scene behind it must already wear the new look, without a
    // restart or a new question.
    auto* background = MainManager::instance->FindAs<engine::Panel>("Background");
    EXPECT_EQ(background->ColorTop(), SceneBackground(4).top);
    auto* face = MainManager::instance->FindAs<engine::Panel>("AnswerBoard/AnswerItem1/BtSelf/ImgSelf");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ColorTop(), AnswerButtonTheme(3).looks[0].top);
    auto* answer = MainManager::instance->FindAs<engine::Label>("AnswerBoard/AnswerItem1/BtSelf/TextAnswer");
    // White does not read on these light buttons: the look's dark ink stands in.
    EXPECT_EQ(DataManager::instance->Settings().ThemeFontTextColor.at(0), engine::Color::White());
    EXPECT_EQ(answer->Style().color, look::kInk);
    EXPECT_FLOAT_EQ(LeftTime(), held) << "the picker holds the countdown too";

    Run("key Escape");
    EXPECT_FALSE(Shown("Main/ThemeDialog"));
    // Opened again, each list scrolls to its chosen look.
    MainManager::instance->m_dialogTheme->InitThemeDialogShow();
    Run("wait 0.7");
    EXPECT_FLOAT_EQ(MainManager::instance->m_dialogTheme->BackContent()->ScrollOffset(), 160);
    // The loop above left this list at 95, so 45 shows that opening the dialog moved it to button
    // look 3. The background list was already left at the expected 160.
    EXPECT_FLOAT_EQ(MainManager::instance->m_dialogTheme->ButtonContent()->ScrollOffset(), 45);
    // A new run of the game comes back with the same looks.
    Restart();
    // The panel is looked up again because the pointer taken above belongs to the run before the
    // restart.
    EXPECT_EQ(MainManager::instance->FindAs<engine::Panel>("Background")->ColorTop(), SceneBackground(4).top);
}

TEST_F(LevelSettingsTest, AReportedQuestionIsWrittenWithItsFieldsAndThanked) {
    OpenSettings();
    Run("tap Main/SettingDialog/BackImage/BtReport");
    Run("wait 0.7");
    ASSERT_TRUE(Shown("Main/ReportDialog"));
    Run("tap Main/ReportDialog/BackImage/Reasons/BtReason3");
    // There is no wait before this check: pressing a reason swaps the reasons for the thanks at
    // once, inside the same dialog, and OK then closes it.
    EXPECT_TRUE(Shown("Main/ReportDialog/BackImage/Thanks"));
    EXPECT_FALSE(Shown("Main/ReportDialog/BackImage/Reasons"));
    Run("tap Main/ReportDialog/BackImage/Thanks/BtOk");
    EXPECT_FALSE(Shown("Main/ReportDialog"));

    // The file holds one JSON object a line. A line that does not parse throws and fails the test,
    // and the size check below guards the access to lines[0].
    std::ifstream in(m_data / kReportsFile);
    std::string line;
    std::vector<json> lines;
    while (std::getline(in, line)) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["questionId"], 0);
    EXPECT_EQ(lines[0]["reason"], "typo");
    EXPECT_EQ(lines[0]["appVersion"], engine::kAppVersion4);
    // rfind with position 0 is a starts-with test: the time must match to the minute, while the
    // seconds and what follows them stay open.
    EXPECT_EQ(lines[0]["time"].get<std::string>().rfind("2026-12-23T10:00:", 0), 0u) << lines[0]["time"];
}

// The game's report route stands in here: what reached it, answered as taken.
class RecordingReports : public ReportChannel {
public:
    // The list is shared with the fixture because the channel belongs to the service set of one
    // run; what was sent can still be read after that set is gone.
    explicit RecordingReports(std::shared_ptr<std::vector<json>> sent) : m_sent(std::move(sent)) {}
    // The report is recorded first and done is called before Send returns, so the caller gets its
    // answer within its own call.
    void Send(const json& report, std::function<void(ReportSendOutcome, const std::string&)> done) override {
        m_sent->push_back(report);
        done(ReportSendOutcome::Taken, "");
    }

private:
    std::shared_ptr<std::vector<json>> m_sent;
};

class LevelReportToServerTest : public LevelSettingsTest {
protected:
    bool Offline() const override { return false; }  // so the device signs in
    // The factory keeps its own pointer to the list, so each service set it builds gets a new
    // channel that adds to the same list. Apart from the report channel, the set stays as
    // MakeLocalServices made it.
    SdkManager::ServiceFactory Services() const override {
        return [sent = m_sent](const TestAdStage& stage) {
            ServiceSet set = MakeLocalServices(stage);
            set.reports = std::make_unique<RecordingReports>(sent);
            return set;
        };
    }
    // Made together with the fixture object, so the list exists before SetUp can ask for the
    // services.
    std::shared_ptr<std::vector<json>> m_sent = std::make_shared<std::vector<json>>();
};

TEST_F(LevelReportToServerTest, AReportFromTheSettingsAlsoGoesToTheGameServerOnce) {
    OpenSettings();
    Run("tap Main/SettingDialog/BackImage/BtReport");
    Run("wait 0.7");
    Run("tap Main/ReportDialog/BackImage/Reasons/BtReason1");
    Run("wait 0.5");
    ASSERT_EQ(m_sent->size(), 1u);
    // This refers into the list, and a further report could move the elements, so it is not used
    // after the restart below.
    const json& sent = m_sent->front();
    EXPECT_EQ(sent["questionId"], 0);
    EXPECT_EQ(sent["reason"], "wrong_answer");
    EXPECT_EQ(sent["appVersion"], engine::kAppVersion4);
    EXPECT_EQ(sent["time"].get<std::string>().rfind("2026-12-23T10:00:", 0), 0u) << sent["time"];
    // A missing id falls back to the empty string and fails just as an empty one does.
    EXPECT_FALSE(sent.value("id", std::string()).empty());
    // is_empty throws on a path that does not exist, so the outbox folder has to be there even
    // when nothing waits in it.
    EXPECT_TRUE(std::filesystem::is_empty(m_data / kReportOutboxFolder)) << "a report the server took does not wait";
    // The reports file has it too, as before.
    std::ifstream in(m_data / kReportsFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(json::parse(line)["reason"], "wrong_answer");

    Restart();
    Run("wait 1");
    // The list spans both runs, so a count of 1 means that the second start added nothing.
    EXPECT_EQ(m_sent->size(), 1u) << "not sent again on the next start";
}

TEST_F(LevelSettingsTest, CountdownAssistGivesHalfAsMuchTimeAgainFromTheNextQuestion) {
    // Read before the assist is switched on, as the base for the comparison: a plain countdown of
    // 20 seconds must become 20 * 1.5 = 30 after the restart.
    const float plain = MainManager::instance->m_timeCount->FullTime;
    OpenSettings();
    EXPECT_TRUE(Shown("Main/SettingDialog/BackImage/BtAssist/AssistOff"));
    Run("tap Main/SettingDialog/BackImage/BtAssist");
    EXPECT_EQ(Pref("CountdownAssist"), 1);
    EXPECT_TRUE(Shown("Main/SettingDialog/BackImage/BtAssist/AssistOn"));
    Restart();
    EXPECT_FLOAT_EQ(MainManager::instance->m_timeCount->FullTime, plain * 1.5f);
}

// Three chapters, so that the tenth level (first question ID 27) exists.
class RatingPromptTest : public LevelSettingsTest {
protected:
    json Catalogue() const override {
        json list = json::array();
        // Twelve questions make a chapter and three a level. ID 27 gives chapter 27 / 12 + 1 = 3,
        // level 27 % 12 / 3 + 1 = 2 and order 27 % 3 + 1 = 1, and with four levels a chapter that
        // is level 2 * 4 + 2 = 10.
        for (int id = 0; id < 36; ++id)
            list.push_back({{"ID", id},
                            {"Chapter", id / 12 + 1},
                            {"Level", id % 12 / 3 + 1},
                            {"Order", id % 3 + 1},
                            {"Tips", "Question " + std::to_string(id)},
                            {"Answer", {"Film " + std::to_string(id), "Wrong A", "Wrong B", "Wrong C"}},
                            {"Diamond", 2},
                            {"ImageTips", ""}});
        // The double braces around LevelList matter: with a single pair, the JSON library would
        // read the name and the list as an array of two elements instead of an object.
        return {{"EnglishLevel", {{"LevelList", list}}}};
    }
    // Chapter and level both count from 1. The position is stored first and the game then
    // restarted, so the level is entered the way a returning player enters it.
    void GoToLevel(int chapter, int level) {
        DataManager::instance->SetCurrentChapter(chapter);
        DataManager::instance->SetCurrentLevel(level);
        Restart();
    }
};

TEST_F(RatingPromptTest, ComesOnTheTenthLevelOnly) {
    EXPECT_FALSE(Shown("Main/GuideRate")) << "level 1";
    // Level 11 is tried before level 10. A prompt that came on any level from the tenth on would
    // show here, since it has not been used up yet.
    GoToLevel(3, 3);
    EXPECT_FALSE(Shown("Main/GuideRate")) << "level 11";
    GoToLevel(3, 2);
    EXPECT_TRUE(Shown("Main/GuideRate")) << "level 10";
    const float held = LeftTime();
    Run("wait 2");
    EXPECT_FLOAT_EQ(LeftTime(), held) << "the countdown holds under the prompt";
}

struct RateCase {
    std::vector<std::string> keys;  // star keys pressed before rating
    bool store;                     // the store page (else the feedback mail)
    // Whether the prompt is still up after the press: in the cases below the store closes it and
    // the mail leaves it open.
    bool staysOpen;
};

class RatingChoice : public RatingPromptTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatingChoice, HappyPlayersGoToTheStoreOthersToTheMail) {
    GoToLevel(3, 2);
    ASSERT_TRUE(Shown("Main/GuideRate"));
    for (const std::string& key : GetParam().keys) Run("key " + key);
    Run("tap Main/GuideRate/BackImage/BtRate");
    // The headless engine's host records what it is asked to open. The cast gives null for another
    // kind of host, which the next line catches before it is used.
    const auto* host = dynamic_cast<const engine::RecordingHost*>(&m_engine->GetHost());
    ASSERT_NE(host, nullptr);
    // Exactly one page or mail may be opened by a press. For the mail only the beginning is
    // compared, up to the three line breaks and the row of asterisks in its body.
    ASSERT_EQ(host->Opened().size(), 1u);
    const std::string& opened = host->Opened().back();
    if (GetParam().store) Run("expect-url https://store.reelquiz.example/app/com.reelquiz.game");
    else EXPECT_EQ(opened.rfind("mailto:support@reelquiz.example?subject=PLAYER_FEEDBACK&body=%0A%0A%0A*******", 0), 0u)
        << opened;
    EXPECT_EQ(Shown("Main/GuideRate"), GetParam().staysOpen);
}

// Keys 4 and 3 mark the two sides of the border between store and mail. With no key pressed the
// opening rating already counts as happy, and two steps to the left from it must land at 3 or
// lower.
INSTANTIATE_TEST_SUITE_P(Stars, RatingChoice,
                         ::testing::Values(RateCase{{}, true, false}, RateCase{{"4"}, true, false},
                                           RateCase{{"3"}, false, true}, RateCase{{"1"}, false, true},
                                           RateCase{{"Left", "Left"}, false, true}));

}  // namespace
}  // namespace reel
