// The settings dialog on its own scene (the home screen's, a play screen's), the
// feedback mail address, and the report file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/app/AutomationDriver.h"
#include "engine/app/tests/HeadlessEngineTest.h"
#include "engine/base/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Panel.h"
#include "gameui/FeedbackLinks.h"
#include "gameui/QuestionReport.h"
#include "gameui/SettingDialog.h"
#include "gameui/tests/FocusRing.h"
#include "engine/host/Host.h"
#include "services/SdkManager.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compares whole strings, so a moved body field, a lost %0A line break or one space fewer after
// "Version:", which is followed by two, fails here.
TEST(FeedbackMail, AddressForAKnownVersionAndDevice) {
    FeedbackInfo info{"support@reelquiz.example", "1.4.2.0", "Linux", "com.reelquiz.game", "Linux desktop"};
    EXPECT_EQ(FeedbackMailAddress(info),
              "mailto:support@reelquiz.example?subject=PLAYER_FEEDBACK&body="
              "%0A%0A%0A*******%0APlease%20don't%20delete%20the%20important%20info%20below!"
              "%0AVersion:%20%201.4.2.0%0APlatform:%20Linux%0APackageName:%20com.reelquiz.game"
              "%0A%0ASent%20from%20my%20Linux%20desktop");
    // The package name is joined straight onto the store address, which therefore has to bring its
    // own trailing slash.
    EXPECT_EQ(StorePageAddress("https://store.example/app/", "com.reelquiz.game"),
              "https://store.example/app/com.reelquiz.game");
}

// Feeds in characters that mean something inside a mailto address: & and = would start a new
// field, # would cut off the rest, and a bare % would read as the start of an escape.
TEST(FeedbackMail, ADeviceNameCannotAddFieldsOrBreakTheAddress) {
    struct Case {
        std::string text, escaped;
    };
    // Escaping works byte by byte: é is two UTF-8 bytes and becomes %C3%A9, while 100%+1 becomes
    // 100%25%2B1. The @ is left as it is.
    const std::vector<Case> cases = {
        {"a&cc=x@evil.example", "a%26cc%3Dx@evil.example"},
        {"big#room", "big%23room"},
        {"100%+1", "100%25%2B1"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"tab\there\r\n", "tab%09here%0D%0A"},
        {"quote\"<tag>", "quote%22%3Ctag%3E"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeMailPiece(c.text), c.escaped) << c.text;
    FeedbackInfo info{"support@reelquiz.example", "1.0.0.0", "Linux", "com.reelquiz.game", "me&subject=spam"};
    const std::string address = FeedbackMailAddress(info);
    // The address has a subject of its own after the question mark, so the search includes the
    // ampersand that only an added field would have.
    EXPECT_EQ(address.find("&subject=spam"), std::string::npos);
    EXPECT_TRUE(engine::IsOpenableUrl(address)) << "no spaces or control characters reach the handler";
}

TEST(QuestionReportFile, EachReportIsOneLineWithItsFieldsAndEarlierOnesStay) {
    // The process id keeps test runs that go on side by side out of each other's folder. The
    // folder is emptied first because an id can come round again, and an old file there would add
    // lines to the count.
    const fs::path dir = fs::temp_directory_path() / ("rq-report-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / kReportsFile;
    // ASSERT rather than EXPECT, since the reading below has nothing to work on if a report was
    // refused.
    ASSERT_TRUE(AppendQuestionReport(file, {27, "bad_picture", "1.0.0.0", "2026-12-24T21:00:00"}));
    ASSERT_TRUE(AppendQuestionReport(file, {3, "other", "1.0.0.0", "2026-12-24T21:05:00"}));
    std::ifstream in(file);
    std::vector<json> lines;
    // json::parse throws on a line that is not a whole JSON value, so a report spread over several
    // lines fails here, before the count is checked.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // Compares the whole object, so an extra field fails as well as a missing or wrong one.
    EXPECT_EQ(lines[0], (json{{"questionId", 27}, {"reason", "bad_picture"}, {"appVersion", "1.0.0.0"},
                              {"time", "2026-12-24T21:00:00"}}));
    EXPECT_EQ(lines[1]["questionId"], 3);
    // A folder that is not there: refused, nothing thrown.
    EXPECT_FALSE(AppendQuestionReport(dir / "missing" / kReportsFile, {1, "typo", "1.0.0.0", "x"}));
    fs::remove_all(dir);
}

// What the audio output was asked to do.
struct Heard {
    // Clip paths in the order they were played, so a test can check both which effect sounded and
    // how often.
    std::vector<std::string> sounds;
    bool musicPlaying = false;
};

// Writes each request into a Heard it does not own. The fixture gives the recorder away to
// AudioManager, so the notes are kept outside it, where the tests can still read them.
class Recorder : public AudioOutput {
public:
    explicit Recorder(Heard& heard) : m_heard(heard) {}
    bool Available() const override { return true; }
    // The track's path is dropped: the tests can ask whether music plays, but not which piece.
    void PlayMusic(const fs::path&) override { m_heard.musicPlaying = true; }
    void StopMusic() override { m_heard.musicPlaying = false; }
    bool MusicPlaying() const override { return m_heard.musicPlaying; }
    void PlaySound(const fs::path& clip) override { m_heard.sounds.push_back(clip.string()); }

private:
    Heard& m_heard;
};

// A scene holding one settings dialog, as the screen of `place` holds it.
class SettingsDialogTest : public testing::HeadlessEngineTest, public ::testing::WithParamInterface<SettingPlace> {
protected:
    // Sets things up in the order they depend on each other: folders and assets, the engine, the
    // SDK state, the managers, the scene and last the driver. A test has to call it before Node,
    // Run or Pref.
    void Open(SettingPlace place) {
        MakeFolders("settings");
        WriteShippedAssets({"texts.json", "sdk_config.json"});
        CreateEngine(7, true);
        ASSERT_TRUE(m_engine);
        // SdkManager is one object for the whole process, so it is reset to keep the state of an
        // earlier test out of this one.
        SdkManager::Instance().ResetForTesting();
        SdkManager::Instance().InitSdk();
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        // The effects and music go to a recorder, so a test can tell what was heard.
        AudioClips clips;
        clips.BgClip = {"bg_1.wav", "bg_2.wav"};
        clips.CeBgClip = {"ce_1.wav", "ce_2.wav"};
        // Gives each effect a file name of its own, effect0.wav, effect1.wav and so on, so that a
        // recorded path tells which effect was played.
        for (std::size_t i = 0; i < clips.Effects.size(); ++i) clips.Effects[i] = "effect" + std::to_string(i) + ".wav";
        m_engine->Scenes().AddPersistent<AudioManager>(std::move(clips), std::make_unique<Recorder>(m_heard));
        // The scene is built inside this function when it is loaded, so the managers have to exist
        // before the Load below. The hooks only count calls, which shows that a button reached its
        // hook without anything really quitting or opening.
        m_engine->Scenes().Register("Start", [this, place] {
            auto root = std::make_unique<engine::Node>("Start");
            SettingDialog::Hooks hooks;
            hooks.quitGame = [this] { ++m_quits; };
            hooks.openTheme = [this] { ++m_themes; };
            hooks.reportQuestion = [this] { ++m_reports; };
            hooks.openLogin = [] {};
            root->Add<SettingDialog>(place, std::move(hooks))->Show();
            return root;
        });
        m_engine->Scenes().Load("Start");
        CreateDriver();
        Run("wait 0.7");
    }

    // Paths are relative to the dialog's card: "BtMusic/MusicOn" is looked up as
    // Start/SettingDialog/BackImage/BtMusic/MusicOn.
    json Node(const std::string& path) { return Run("find Start/SettingDialog/BackImage/" + path)["node"]; }
    // The button that carries the focus ring, by name; empty when none does.
    std::string Ringed() { return testing::RingedButton(Run("dump")); }
    bool Shown(const std::string& path) { return Node(path)["visible"].get<bool>(); }
    // The fallback comes back while the key is not stored, so a caller passes the state the switch
    // should start in.
    int Pref(const std::string& key, int fallback) { return m_engine->Store().GetInt(key, fallback); }

    int m_quits = 0, m_themes = 0, m_reports = 0;
    Heard m_heard;
};

// The order also pins down which buttons take part: one added to, or missing from, the ring shifts
// the steps after it and fails the test.
struct FocusCase {
    SettingPlace place;
    std::string title;
    std::vector<std::string> order;  // Tab after Tab, from the top of the card
};

class SettingsFocus : public SettingsDialogTest {
protected:
    static const FocusCase& Case(SettingPlace place) {
        // Built on the first call and kept until the program ends, so the references handed out
        // stay valid. The Infinite list is the Level list without BtReport.
        static const std::vector<FocusCase> cases = {
            {SettingPlace::Home,
             "Settings",
             {"BtClose", "BtMusic", "BtSound", "BtAssist", "BtRate", "BtFeedback", "BtFacebook", "BtAccessibility", "BtQuitGame"}},
            {SettingPlace::Level,
             "Paused",
             {"BtClose", "BtMusic", "BtSound", "BtAssist", "BtTheme", "BtReport", "BtFacebook", "BtAccessibility", "BtResume", "BtQuit"}},
            {SettingPlace::Infinite,
             "Paused",
             {"BtClose", "BtMusic", "BtSound", "BtAssist", "BtTheme", "BtFacebook", "BtAccessibility", "BtResume", "BtQuit"}},
        };
        for (const FocusCase& c : cases)
            if (c.place == place) return c;
        // Gives a place without an entry the Home case; the three places the suite runs with all
        // have their own.
        return cases.front();
    }
};

TEST_P(SettingsFocus, TabWalksTheButtonsInReadingOrderAndWrapsAround) {
    const FocusCase& c = Case(GetParam());
    Open(c.place);
    EXPECT_EQ(Node("TextTitle")["text"], c.title);
    std::vector<std::string> order = c.order;
    // Home has nine buttons, so ten Tabs are sent and the tenth, step 9, must be back on BtClose.
    order.push_back(c.order.front());  // past the last one the ring starts again
    for (std::size_t i = 0; i < order.size(); ++i) {
        Run("key Tab");
        EXPECT_EQ(Ringed(), order[i]) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsFocus,
                         ::testing::Values(SettingPlace::Home, SettingPlace::Level, SettingPlace::Infinite));

// A TEST_F has no parameter even on this fixture, so the place goes straight to Open.
TEST_F(SettingsDialogTest, SwitchesFlipTheirStoredKeysAndSayTheirStateInWords) {
    Open(SettingPlace::Home);
    struct Switch {
        std::string button, key, on, off;
        int fallback;
    };
    const std::vector<Switch> switches = {{"BtMusic", "MusicStatus", "MusicOn", "MusicOff", 1},
                                          {"BtSound", "SoundStatus", "SoundOn", "SoundOff", 1},
                                          {"BtAssist", "CountdownAssist", "AssistOn", "AssistOff", 0}};
    for (const Switch& s : switches) {
        // For BtMusic with nothing stored, start is true: MusicOn shows, the tap stores 0, and
        // MusicOff shows with "Off" in its text. BtAssist falls back to 0 and runs the other way
        // round.
        const bool start = Pref(s.key, s.fallback) == 1;
        EXPECT_EQ(Shown(s.button + "/" + s.on), start) << s.button;
        Run("tap Start/SettingDialog/BackImage/" + s.button);
        // A switch that starts at its fallback ends on the other value, so a tap that stored
        // nothing would fail here.
        EXPECT_EQ(Pref(s.key, s.fallback), start ? 0 : 1) << s.key;
        EXPECT_EQ(Shown(s.button + "/" + s.on), !start) << s.button;
        EXPECT_EQ(Shown(s.button + "/" + s.off), start) << s.button;
        EXPECT_NE(Node(s.button + "/" + (start ? s.off : s.on))["text"].get<std::string>().find(start ? "Off" : "On"),
                  std::string::npos);
    }
    EXPECT_EQ(Pref("MusicStatus", 1), 0);
}

TEST_F(SettingsDialogTest, SwitchesAreHeardAtOnceAndSoundOffMakesNoClick) {
    Open(SettingPlace::Home);
    Run("wait 0.2");
    // Without music playing at the start, the check that the switch stops it would prove nothing.
    ASSERT_TRUE(m_heard.musicPlaying);
    const std::string click = AudioManager::instance->EffectClip(AudioEffect::Click).string();
    Run("tap Start/SettingDialog/BackImage/BtMusic");
    EXPECT_FALSE(m_heard.musicPlaying) << "music off stops the track at once";
    Run("tap Start/SettingDialog/BackImage/BtMusic");
    EXPECT_TRUE(m_heard.musicPlaying) << "and on plays again";

    // Drops what the music taps left behind, so that the checks below see only the two taps on the
    // sound switch.
    m_heard.sounds.clear();
    Run("tap Start/SettingDialog/BackImage/BtSound");
    EXPECT_TRUE(m_heard.sounds.empty()) << "switching sound off is silent";
    Run("tap Start/SettingDialog/BackImage/BtSound");
    // Compares the whole list, so a click played twice fails too.
    EXPECT_EQ(m_heard.sounds, std::vector<std::string>{click}) << "switching it on clicks";
}

TEST_F(SettingsDialogTest, HomeOffersRatingAndFeedbackThroughTheHost) {
    Open(SettingPlace::Home);
    EXPECT_TRUE(Shown("BtRate"));
    EXPECT_TRUE(Shown("BtFeedback"));
    EXPECT_FALSE(Shown("BtResume"));
    Run("tap Start/SettingDialog/BackImage/BtFeedback");
    const auto* host = dynamic_cast<const engine::RecordingHost*>(&m_engine->GetHost());
    ASSERT_NE(host, nullptr);
    FeedbackInfo info = CurrentFeedbackInfo();
    Run("expect-url " + FeedbackMailAddress(info));
    // The expected address above comes from the same function the info does, so an error there
    // could agree with itself. These two checks hold the fields against the host and a fixed
    // address.
    EXPECT_EQ(info.deviceName, m_engine->GetHost().DeviceName());
    EXPECT_EQ(info.supportAddress, "support@reelquiz.example");
    Run("tap Start/SettingDialog/BackImage/BtRate");
    Run("expect-url https://store.reelquiz.example/app/com.reelquiz.game");
    Run("tap Start/SettingDialog/BackImage/BtQuitGame");
    EXPECT_EQ(m_quits, 1);
    // Quitting has to close the dialog as well as call the hook.
    EXPECT_FALSE(Run("find Start/SettingDialog")["node"]["visible"].get<bool>());
}

}  // namespace
}  // namespace reel
