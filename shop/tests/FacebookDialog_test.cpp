// The login gift and the progress choice, with the local services (no cloud database).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "services/SdkManager.h"
#include "shop/FacebookDialog.h"

namespace reel {
namespace {

namespace fs = std::filesystem;

// What the dialog asked of the screen that opened it.
struct Asked {
    std::vector<std::string> tips;
    std::vector<GoodsInfo> rewards;
    // Keeps each call in order, so {true, false} reads as opened and then closed.
    std::vector<bool> loading;
    int refreshed = 0;
    int reloaded = 0;
};

// Takes the place of the screen that opens the dialog. The hooks hold the Asked object by
// reference, so it must outlive the scene.
class FacebookScene : public engine::Node {
public:
    explicit FacebookScene(Asked& asked) : Node("Start") {
        SetSize({720, 1280});
        FacebookDialog::Hooks hooks;
        hooks.tip = [&asked](const std::string& text) { asked.tips.push_back(text); };
        hooks.reward = [&asked](const std::vector<GoodsInfo>& goods) {
            asked.rewards.insert(asked.rewards.end(), goods.begin(), goods.end());
        };
        hooks.loading = [&asked](bool on) { asked.loading.push_back(on); };
        hooks.refreshButtons = [&asked] { ++asked.refreshed; };
        hooks.progressLoaded = [&asked] { ++asked.reloaded; };
        dialog = Add<FacebookDialog>(std::move(hooks));
    }
    FacebookDialog* dialog;
};

class FacebookDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        // Anything left under the same name is removed first.
        m_dir = fs::temp_directory_path() / ("rq-facebook-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        const fs::path config = m_dir / "assets" / "config";
        fs::create_directories(config);
        // The fonts are linked, not copied. Removing the folder in TearDown deletes the link and
        // leaves the real fonts alone, because remove_all does not follow symbolic links.
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", m_dir / "assets" / "fonts");
        const fs::path content = fs::path(REEL_SOURCE_DIR) / "content" / "config";
        for (const char* file : {"texts.json", "sdk_config.json", "designer.json", "countries.json"})
            fs::copy_file(content / file, config / file);
        engine::EngineOptions options;
        options.headless = true;
        options.assetsDir = m_dir / "assets";
        options.dataDir = m_dir / "data";
        options.offline = true;
        // A fixed time makes the result independent of the day the test is run.
        options.now = engine::ParseLocalIso("2026-12-23T10:00:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        SdkManager::Instance().ResetForTesting();
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        SdkManager::Instance().InitSdk();
        m_engine->Scenes().Register("Start", [this] { return std::make_unique<FacebookScene>(m_asked); });
        m_engine->Scenes().Load("Start");
        Step(5);
        m_scene = dynamic_cast<FacebookScene*>(m_engine->Scenes().CurrentRoot());
        ASSERT_NE(m_scene, nullptr);
    }
    void TearDown() override {
        // The engine goes first: its scene writes into m_asked and it was given folders inside
        // m_dir, which is deleted last.
        m_engine.reset();
        SdkManager::Instance().ResetForTesting();
        fs::remove_all(m_dir);
    }
    // One frame is a sixtieth of a second, so Step(60) lets one second pass.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) m_engine->Step(1.0 / 60);
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    Asked m_asked;
    FacebookScene* m_scene = nullptr;
};

// The cases share one dialog and one DataManager, so each pass resets the record and the received
// flag, and hides the dialog at its end. Otherwise the state of one case would leak into the next.
TEST_F(FacebookDialogTest, TheLoginResultGivesTheGiftOnceOrATipOrTheChoice) {
    struct Case {
        int num;
        bool receivedBefore;
        bool gift;
        bool tip;
        bool choice;
    };
    const Case cases[] = {
        {1, false, true, false, false},  // first login anywhere: 500 diamonds
        {1, true, false, true, false},   // the gift was had before
        {0, false, false, true, false},  // this device owns the account (or the cloud is off)
        {2, false, false, false, true},  // an older record: which progress to keep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        // Assigns into the same object and does not replace it, so the references held by the
        // hooks stay valid.
        m_asked = {};
        DataManager::instance->SetFacebookGoldReceived(c.receivedBefore);
        m_scene->dialog->WhenFBLogin(c.num);
        // Stops the test on a mismatch, because the first element is read next and an empty list
        // has none.
        ASSERT_EQ(m_asked.rewards.size(), c.gift ? 1u : 0u);
        if (c.gift) {
            EXPECT_EQ(m_asked.rewards[0].GoodsId, 2001);
            EXPECT_EQ(m_asked.rewards[0].GoodsNum, 500);
        }
        EXPECT_EQ(m_asked.tips, c.tip ? std::vector<std::string>{"You have already received the reward"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(m_scene->dialog->Visible() && m_scene->dialog->Overwrite()->Visible(), c.choice);
        // Set after each result, also where no gift was given: the cases for 0 and 2 begin with
        // false and still end with true.
        EXPECT_TRUE(DataManager::instance->GetFacebookGoldReceived());
        EXPECT_EQ(m_asked.refreshed, 1);
        m_scene->dialog->Hide();
    }
}

// There is no cloud record to load here, so the yes button leads to the empty answer. The dialog
// has to close the loading screen, say why and hide itself, without asking for a reload.
TEST_F(FacebookDialogTest, LoadingNothingClosesTheLoadingDialogWithAMessage) {
    m_scene->dialog->Show(false);
    Step(60);
    m_scene->dialog->OnLoadDataYesButtonClick();
    Step(5);
    EXPECT_EQ(m_asked.loading, (std::vector<bool>{true, false})) << "the loading dialog never stays open";
    EXPECT_EQ(m_asked.tips, std::vector<std::string>{"No saved progress was found."});
    EXPECT_EQ(m_asked.reloaded, 0) << "nothing came, so nothing reloads";
    EXPECT_FALSE(m_scene->dialog->Visible());
}

}  // namespace
}  // namespace reel
