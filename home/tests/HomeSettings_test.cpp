// The home screen's settings reached by keyboard alone: Tab to the gear, the login with
// its gift offer, leaving the game, and the way back to play from level play's settings.
#include <gtest/gtest.h>

#include "home/StartManager.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

class HomeSettingsTest : public testing::LevelPlayTest {
protected:
    std::string FirstScene() const override { return "Start"; }
    void RegisterMoreScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
    }
    bool Shown(const std::string& path) { return Run("find " + path)["node"]["visible"].get<bool>(); }
    // Tab until the ring sits on `path` (at most `limit` presses).
    bool TabTo(const std::string& path, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            Run("key Tab");
            // The ring is a child of the button it sits on.
            const auto ring = m_driver->Execute("find " + path + "/FocusRing");
            if (ring.value("ok", false) && ring["node"]["visible"].get<bool>()) return true;
        }
        return false;
    }
    void OpenSettings() {
        Run("wait 2");  // the first visit's loading
        ASSERT_TRUE(TabTo("Start/GameHead/Container/BtSetting"));
        Run("key Return");
        Run("wait 0.7");
        ASSERT_TRUE(Shown("Start/SettingDialog"));
    }
};

TEST_F(HomeSettingsTest, TheGearOpensTheSettingsWithRatingFeedbackAndTheLoginGift) {
    OpenSettings();
    EXPECT_EQ(Text("Start/SettingDialog/BackImage/TextTitle"), "Settings");
    EXPECT_TRUE(Shown("Start/SettingDialog/BackImage/BtRate"));
    EXPECT_TRUE(Shown("Start/SettingDialog/BackImage/BtFeedback"));
    EXPECT_FALSE(Shown("Start/SettingDialog/BackImage/BtResume"));
    EXPECT_TRUE(Shown("Start/SettingDialog/BackImage/BtFacebook/ImgCoin")) << "the gift is still to be had";
    ASSERT_TRUE(TabTo("Start/SettingDialog/BackImage/BtFacebook"));
    Run("key Return");
    Run("wait 0.7");
    EXPECT_FALSE(Shown("Start/SettingDialog"));
    EXPECT_TRUE(Shown("Start/FacebookDialog")) << "the login gift offer comes first";
    Run("key Escape");
    Run("wait 0.3");
    EXPECT_FALSE(Shown("Start/FacebookDialog"));
}

TEST_F(HomeSettingsTest, QuitGameAsksFirstAndEscapeClosesTheSettings) {
    OpenSettings();
    Run("key Escape");
    EXPECT_FALSE(Shown("Start/SettingDialog"));
    EXPECT_FALSE(Shown("Start/QuitDialog")) << "one press of the back key closes one thing";
    Run("tap Start/GameHead/Container/BtSetting");
    Run("wait 0.7");
    Run("tap Start/SettingDialog/BackImage/BtQuitGame");
    Run("wait 0.7");
    EXPECT_FALSE(Shown("Start/SettingDialog"));
    EXPECT_TRUE(Shown("Start/QuitDialog"));
}

TEST_F(HomeSettingsTest, HomeFromLevelPlayComesBackToTheHomeScreen) {
    Run("wait 2");
    Run("tap Start/HomePart/PlayGroup/BtPlay");
    Run("wait 1.5");
    ASSERT_EQ(Run("dump")["scene"], "Main");
    Run("key Escape");
    Run("wait 0.7");
    ASSERT_TRUE(TabTo("Main/SettingDialog/BackImage/BtQuit"));
    Run("key Return");
    Run("wait 1");
    EXPECT_EQ(Run("dump")["scene"], "Start");
    EXPECT_EQ(DataManager::instance->GetCurrentLevel(), 1) << "leaving does not move the player";
}

}  // namespace
}  // namespace reel
