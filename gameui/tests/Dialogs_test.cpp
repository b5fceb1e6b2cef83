// The dialogs driven as a player would: through the automation driver on a headless
// engine, in a small scene that holds every dialog above one button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/app/tests/HeadlessEngineTest.h"
#include "engine/base/Clock.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DigitField.h"
#include "gameui/LoadingDialog.h"
#include "gameui/NetworkPanel.h"
#include "gameui/QuitDialog.h"
#include "gameui/TestDialog.h"
#include "gameui/TipsDialog.h"
#include "gameui/TipsFloatDialog.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A button with every dialog above it, as a screen holds its dialogs.
std::unique_ptr<engine::Node> MakeDialogScene() {
    auto root = std::make_unique<engine::Node>("Scene");
    auto* back = root->Add<engine::Panel>("Background", engine::Vec2{720, 1280}, engine::Color::Rgb(0x2B3F73));
    back->SetGradient(engine::Color::Rgb(0x2B3F73), engine::Color::Rgb(0x121A30));
    // The negative order keeps the background behind the button and the dialogs.
    back->SetOrder(-10);
    auto* below = root->Add<engine::Button>("BtBelow", engine::Vec2{300, 120});
    below->SetPosition({0, 480});
    below->Add<engine::Panel>("Face", engine::Vec2{300, 120}, engine::Color::Rgb(0x5AA9FF), 60);
    auto* count = below->Add<engine::Label>("TextCount", "0");
    count->SetSize({280, 100});
    // The label's own text is the counter, so a test reads the number of presses straight from the
    // screen. It has to start as a number, as std::stoi would throw on anything else. The captured
    // label is a child of the button that holds the handler.
    below->SetOnClick([count] { count->SetText(std::to_string(std::stoi(count->Text()) + 1)); });
    // The dialogs are added after the button, so that they lie above it and their backdrops can
    // catch its presses.
    root->Add<TipsDialog>();
    root->Add<TipsFloatDialog>();
    root->Add<LoadingDialog>();
    root->Add<QuitDialog>();
    root->Add<NetworkPanel>();
    root->Add<TestDialog>();
    return root;
}

class DialogsTest : public testing::HeadlessEngineTest {
protected:
    // The name the dialog scene is registered under.
    virtual std::string SceneName() const { return "Start"; }

    // SceneName() is virtual and is called here, not in a constructor, so a derived fixture's
    // override decides the name. As in the scene itself, the managers have to exist before the
    // dialogs are built by the load.
    void SetUp() override {
        MakeFolders("dialogs");
        WriteShippedAssets({"texts.json"});
        CreateEngine(7, true);
        ASSERT_TRUE(m_engine);
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        m_engine->Scenes().Register(SceneName(), MakeDialogScene);
        m_engine->Scenes().Load(SceneName());
        CreateDriver();
        Run("wait 0.1");

        // Records every PlayPause event for the tests to compare. The listener captures this
        // fixture, so it has to be removed before the fixture goes away.
        EnumEventSystem::RegisterEvent(EnumEvent::PlayPause,
                                       OnEvent::Make(this, 1, [this](int, const EventArgs& args) {
                                           m_pauses.push_back(args.empty() ? -1 : ArgInt(args, 0, -1));
                                       }));
    }

    void TearDown() override {
        // The listener is named by the same owner and number as in SetUp, with an empty handler in
        // place of the original. It goes before the base class takes the engine down, so no late
        // event reaches a fixture that is ending.
        EnumEventSystem::UnRegisterEvent(EnumEvent::PlayPause, OnEvent::Make(this, 1, {}));
        HeadlessEngineTest::TearDown();
    }

    json Node(const std::string& path) { return Run("find " + path)["node"]; }

    // A node that is missing and one of another type both come out as null and are recorded as a
    // failure under the path. The path is given without the scene's name, unlike those for Shown
    // and Text, which need Path().
    template <class T>
    T* Get(const std::string& path) {
        T* node = dynamic_cast<T*>(m_engine->Scenes().Find(SceneName() + "/" + path));
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    std::string Path(const std::string& path) const { return SceneName() + "/" + path; }

    std::vector<int> m_pauses;  // PlayPause arguments posted, -1 for none
};

TEST_F(DialogsTest, OpeningCallbackRunsOnceWhenTheCardHasSettled) {
    auto* dialog = Get<QuitDialog>("QuitDialog");
    int calls = 0;
    dialog->ShowPanelEvent([&] { ++calls; });
    EXPECT_TRUE(Shown(Path("QuitDialog")));
    EXPECT_FLOAT_EQ(dialog->PanelImage()->Opacity(), 0.2f);
    EXPECT_FALSE(Shown(Path("QuitDialog/BackImage"))) << "the card waits while it collapses";
    Run("wait 0.2");
    EXPECT_TRUE(Shown(Path("QuitDialog/BackImage")));
    EXPECT_FLOAT_EQ(dialog->PanelImage()->Opacity(), 1.0f);
    Run("wait 0.35");  // 0.55 s in
    EXPECT_EQ(calls, 0);
    Run("wait 0.15");  // 0.70 s in
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(dialog->BackImage()->Scale().x, 1.0f);
    // A longer wait shows that the callback does not repeat.
    Run("wait 1");
    EXPECT_EQ(calls, 1);

    // Again while showing: the animation replays and the callback runs again.
    dialog->ShowPanelEvent([&] { ++calls; });
    EXPECT_FALSE(Shown(Path("QuitDialog/BackImage")));
    Run("wait 0.7");
    EXPECT_EQ(calls, 2);

    // Reopened halfway: only the later opening reports.
    dialog->ShowPanelEvent([&] { calls += 10; });
    Run("wait 0.3");
    dialog->ShowPanelEvent([&] { ++calls; });
    Run("wait 1");
    EXPECT_EQ(calls, 3);

    // Hidden before it settles: no callback.
    dialog->ShowPanelEvent([&] { ++calls; });
    Run("wait 0.3");
    // Hiding at 0.3 s, well before the card settles, has to cancel the pending callback as well as
    // the dialog.
    dialog->Hide();
    Run("wait 1");
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(Shown(Path("QuitDialog")));
}

TEST_F(DialogsTest, BackdropKeepsPressesFromTheScreenBeneath) {
    const json below = Node(Path("BtBelow"));
    // The rect holds x, y, width and height, so this is the middle of the button. Clicking that
    // point, and not the node by its path, lets the press land on whatever lies on top there.
    const double x = below["rect"][0].get<double>() + below["rect"][2].get<double>() / 2;
    const double y = below["rect"][1].get<double>() + below["rect"][3].get<double>() / 2;
    const std::string click = "click " + std::to_string(x) + " " + std::to_string(y);
    // This first click proves that the point really hits the button; without it the later checks
    // could pass on a click that misses.
    Run(click);
    ASSERT_EQ(Text(Path("BtBelow/TextCount")), "1");

    Get<QuitDialog>("QuitDialog")->Show();
    Run(click);  // while the backdrop is still fading in
    Run("wait 0.7");
    Run(click);
    // Tapping the covered button by its path is refused as well, so Execute is used here to look
    // at the reply. The count stays at 1 after all three attempts.
    EXPECT_FALSE(m_driver->Execute("tap " + Path("BtBelow"))["ok"]);
    EXPECT_EQ(Text(Path("BtBelow/TextCount")), "1");

    Run("tap " + Path("QuitDialog/BackImage/BtNo"));
    EXPECT_FALSE(Shown(Path("QuitDialog")));
    EXPECT_FALSE(m_engine->QuitRequested());
    // Once the dialog is closed, the same point must reach the button again: a hidden backdrop may
    // not go on catching presses.
    Run(click);
    EXPECT_EQ(Text(Path("BtBelow/TextCount")), "2");

    Get<QuitDialog>("QuitDialog")->Show();
    Run("wait 0.7");
    Run("tap " + Path("QuitDialog/BackImage/BtYes"));
    EXPECT_TRUE(m_engine->QuitRequested());
}

TEST_F(DialogsTest, OfflineThreeRetriesLeaveOnlyQuitting) {
    auto* panel = NetworkPanel::instance;
    ASSERT_NE(panel, nullptr);
    int actions = 0;
    panel->InitNetworkPanel([&] { ++actions; });
    // Opening the panel posts PlayPause with 1, which pauses play.
    EXPECT_EQ(m_pauses, std::vector<int>{1});
    Run("wait 0.7");
    for (const auto& [node, key] : {std::pair{"TitleText", "con_err"},
                                    {"TipsText", "network_1"},
                                    {"BtQuit/QuitText", "pause_3"},
                                    {"RetryButton/RetryText", "retry"}}) {
        // Checked first because a key without a text would give the same placeholder on both
        // sides, and the comparison below would then pass.
        EXPECT_NE(TextByKey(key), "????") << key;
        EXPECT_EQ(Text(Path("NetworkPanel/BackImage/") + node), TextByKey(key));
    }

    // The engine is still offline, so each tap uses up one retry: clickCount goes 2, 1, 0. The
    // retry button survives the first two taps and is gone once the panel has settled after the
    // third.
    for (int left = 2; left >= 0; --left) {
        Run("tap " + Path("NetworkPanel/BackImage/RetryButton"));
        EXPECT_EQ(panel->clickCount, left);
        EXPECT_FALSE(Shown(Path("NetworkPanel/BackImage"))) << "the panel pops again";
        Run("wait 0.7");
        EXPECT_EQ(Shown(Path("NetworkPanel/BackImage/RetryButton")), left > 0);
    }
    EXPECT_TRUE(Shown(Path("NetworkPanel")));
    EXPECT_EQ(actions, 0);
    // The panel popped up three more times, yet only the first opening posted a pause, and nothing
    // has resumed play.
    EXPECT_EQ(m_pauses, std::vector<int>{1}) << "play stays paused";

    // Opened again later: three fresh retries.
    panel->InitNetworkPanel([&] { ++actions; });
    Run("wait 0.7");
    EXPECT_EQ(panel->clickCount, 3);
    EXPECT_TRUE(Shown(Path("NetworkPanel/BackImage/RetryButton")));

    Run("tap " + Path("NetworkPanel/BackImage/BtQuit"));
    EXPECT_TRUE(m_engine->QuitRequested());
}

TEST_F(DialogsTest, RetryWhenOnlineRunsTheActionOnceAndResumes) {
    auto* panel = NetworkPanel::instance;
    ASSERT_NE(panel, nullptr);
    int actions = 0;
    panel->InitNetworkPanel([&] { ++actions; });
    Run("wait 0.7");
    // A failed retry keeps the action for later: it was handed over once, at the opening, and
    // still runs after the second tap.
    Run("tap " + Path("NetworkPanel/BackImage/RetryButton"));  // still offline
    Run("wait 0.7");
    m_engine->Web().SetOffline(false);
    Run("tap " + Path("NetworkPanel/BackImage/RetryButton"));
    EXPECT_FALSE(Shown(Path("NetworkPanel")));
    EXPECT_EQ(actions, 1);
    // The 1 comes from the opening and the 0 from the successful retry. The failed retry between
    // them posts nothing.
    EXPECT_EQ(m_pauses, (std::vector<int>{1, 0}));
    EXPECT_FALSE(m_engine->QuitRequested());
}

TEST_F(DialogsTest, ASecondFloatingTipWhileOneFloatsIsDropped) {
    auto* tips = Get<TipsFloatDialog>("TipsFloatDialog");
    // The resting place is remembered so that the test can tell the delay, the rise and the return
    // apart.
    const engine::Vec2 rest = tips->TipImagePos();
    tips->FloatTip("First");
    Run("wait 0.1");
    tips->FloatTip("Second");
    EXPECT_EQ(Text(Path("TipsFloatDialog/TipImage/TipText")), "First");
    // At 0.25 s the tip has not moved yet. At 0.7 s it is more than 40 units up, and at 0.9 s it
    // is hidden, back at its resting place and ready for the next tip.
    Run("wait 0.15");  // still inside the delay
    EXPECT_FLOAT_EQ(tips->TipImage()->Position().y, rest.y);
    Run("wait 0.45");
    EXPECT_GT(tips->TipImage()->Position().y, rest.y + 40);
    EXPECT_TRUE(tips->isFloating);
    Run("wait 0.2");  // 0.9 s in: the float has ended
    EXPECT_FALSE(Shown(Path("TipsFloatDialog")));
    EXPECT_FALSE(tips->isFloating);
    EXPECT_FLOAT_EQ(tips->TipImage()->Position().y, rest.y);

    // With isFloating cleared a new tip is accepted again. "Second" was not kept in a queue, or it
    // would have shown up before this.
    tips->FloatTip("Third");
    EXPECT_EQ(Text(Path("TipsFloatDialog/TipImage/TipText")), "Third");
    EXPECT_TRUE(Shown(Path("TipsFloatDialog")));
}

TEST_F(DialogsTest, SpinnerTurnsClockwiseOnlyWhileShown) {
    auto* loading = Get<LoadingDialog>("LoadingDialog");
    loading->Show();
    Run("wait 1");
    // One second of turning gives -150 degrees, where negative is clockwise. The tolerance of one
    // degree allows for the frame steps. After a hidden second the angle has to be the same.
    EXPECT_NEAR(loading->ImgLoad()->Rotation(), -150.0f, 1.0f);
    loading->Hide();
    Run("wait 1");
    EXPECT_NEAR(loading->ImgLoad()->Rotation(), -150.0f, 1.0f);
}

struct JumpCase {
    const char* chapterTyped;
    const char* levelTyped;
    int chapter;  // stored afterwards; 9 when nothing happens
    int level;
};

// GoogleTest finds this function through the type's namespace and uses it to print the case when
// one fails, in place of the raw bytes of the struct.
void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << "chapter '" << c.chapterTyped << "', level '" << c.levelTyped << "'";
}

class TestDialogJump : public DialogsTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(TestDialogJump, SetsThePositionAndReloadsTheHomeScreen) {
    const JumpCase c = GetParam();
    // No case types a 9, so finding 9 afterwards proves that the stored position was not touched.
    DataManager::instance->SetCurrentChapter(9);
    DataManager::instance->SetCurrentLevel(9);
    DataManager::instance->SetNativeResVer("r42");
    Get<TestDialog>("TestDialog")->Show();
    Run("wait 0.1");
    EXPECT_EQ(Text(Path("TestDialog/BackImage/TextResVer")), "ResVer:r42");
    for (const auto& [field, typed] : {std::pair{"ChapterEnterText", c.chapterTyped}, {"LevelEnterText", c.levelTyped}}) {
        // An empty entry leaves its field untapped, so the dialog sees it as it was when opened.
        if (!*typed) continue;
        Run("tap " + Path("TestDialog/BackImage/") + field);
        Run(std::string("type ") + typed);
    }
    Run("tap " + Path("TestDialog/BackImage/BtLevel"));
    // A jump loads the home scene again, where the dialog starts out hidden, so its visibility
    // tells whether the reload took place. The name of the current scene cannot tell, as it is
    // "Start" either way.
    const bool jumped = c.chapter != 9;
    EXPECT_EQ(Shown(Path("TestDialog")), !jumped) << "a fresh home screen, or the dialog still open";
    EXPECT_EQ(m_engine->Scenes().Current(), "Start");
    EXPECT_EQ(DataManager::instance->GetCurrentChapter(), c.chapter);
    EXPECT_EQ(DataManager::instance->GetCurrentLevel(), c.level);
}

// A blank level means level 1, but a typed level of zero refuses the whole jump. In the last row
// chapter 4 is valid and still not stored, so both numbers have to be checked before either is
// written.
INSTANTIATE_TEST_SUITE_P(Cases, TestDialogJump,
                         ::testing::Values(JumpCase{"3", "", 3, 1},       // no level typed: level 1
                                           JumpCase{"2", "4", 2, 4},      //
                                           JumpCase{"a3b", "", 3, 1},     // only the digit is taken
                                           JumpCase{"abc", "2", 9, 9},    // nothing but letters: no chapter
                                           JumpCase{"", "5", 9, 9},       // no chapter: nothing
                                           JumpCase{"0", "2", 9, 9},      // chapters start at 1
                                           JumpCase{"4", "00", 9, 9}));   // levels too

TEST_F(DialogsTest, DigitFieldsRefuseWhatIsNotADigit) {
    Get<TestDialog>("TestDialog")->Show();
    Run("tap " + Path("TestDialog/BackImage/ChapterEnterText"));
    // Refused characters do not count towards the limit: seven are typed, the x, the dash and the
    // space are dropped, and all four digits fit.
    Run("type 1x2-3 4");
    EXPECT_EQ(Get<DigitField>("TestDialog/BackImage/ChapterEnterText")->Value(), "1234");
    Run("type 5");
    EXPECT_EQ(Get<DigitField>("TestDialog/BackImage/ChapterEnterText")->Value(), "1234") << "four digits at most";
}

// Without a home screen in the build the jump lands in level play.
class DialogsInLevelPlayTest : public DialogsTest {
protected:
    // The same scene is registered under this name alone, so there is no "Start" for the jump to
    // find. Path() and Get() follow the name as well.
    std::string SceneName() const override { return "Main"; }
};

TEST_F(DialogsInLevelPlayTest, JumpReloadsLevelPlayWhenThereIsNoHomeScreen) {
    Get<TestDialog>("TestDialog")->Show();
    Run("tap " + Path("TestDialog/BackImage/ChapterEnterText"));
    Run("type 2");
    Run("tap " + Path("TestDialog/BackImage/BtLevel"));
    EXPECT_FALSE(Shown(Path("TestDialog"))) << "the scene was loaded afresh";
    EXPECT_EQ(m_engine->Scenes().Current(), "Main");
    EXPECT_EQ(DataManager::instance->GetCurrentChapter(), 2);
    EXPECT_EQ(DataManager::instance->GetCurrentLevel(), 1);
}

// Screenshots of every dialog for looking at: REEL_DIALOG_SHOTS=<folder>.
TEST_F(DialogsTest, Screenshots) {
    const char* dir = std::getenv("REEL_DIALOG_SHOTS");
    // Without the variable the test is reported as skipped, so an ordinary run writes no pictures.
    if (!dir) GTEST_SKIP() << "set REEL_DIALOG_SHOTS to a folder to take screenshots";
    const std::string out(dir);
    auto shot = [&](const std::string& name) { Run("screenshot " + out + "/" + name + ".png"); };

    Get<TipsDialog>("TipsDialog")->ShowTips("You have already received the reward!");
    Run("wait 0.1");
    shot("tips");
    Get<TipsDialog>("TipsDialog")->Hide();

    Get<TipsFloatDialog>("TipsFloatDialog")->FloatTip("Come back tomorrow for another spin!");
    Run("wait 0.1");
    shot("float");
    // Lets the tip finish, as it ends about 0.9 s after it starts, so that it is not in the next
    // picture.
    Run("wait 1");

    Get<LoadingDialog>("LoadingDialog")->Show();
    Run("wait 0.4");
    shot("loading");
    Get<LoadingDialog>("LoadingDialog")->Hide();

    Get<QuitDialog>("QuitDialog")->Show();
    // Catches the card partway through its opening; the further 0.5 s brings it to 0.8 s, when it
    // has settled.
    Run("wait 0.3");
    shot("quit-opening");
    Run("wait 0.5");
    shot("quit");
    Get<QuitDialog>("QuitDialog")->Hide();

    // An empty action will do, because the engine stays offline and no retry gets as far as
    // running it.
    NetworkPanel::instance->InitNetworkPanel({});
    Run("wait 0.7");
    shot("network");
    // Uses up the three retries, waiting each time for the panel to pop up again, so that the last
    // picture shows it without its retry button.
    for (int i = 0; i < 3; ++i) {
        Run("tap " + Path("NetworkPanel/BackImage/RetryButton"));
        Run("wait 0.7");
    }
    shot("network-no-retries");
    NetworkPanel::instance->Hide();

    DataManager::instance->SetNativeResVer("83898d3d960e");
    Get<TestDialog>("TestDialog")->Show();
    Run("tap " + Path("TestDialog/BackImage/ChapterEnterText"));
    Run("type 3");
    // The level field is tapped but left empty, so the picture shows one filled field and one that
    // is waiting for input.
    Run("tap " + Path("TestDialog/BackImage/LevelEnterText"));
    Run("wait 0.1");
    shot("test");
}

}  // namespace
}  // namespace reel
