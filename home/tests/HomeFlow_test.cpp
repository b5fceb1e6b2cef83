// The whole game from a fresh install, as a player starts it: the loading animation,
// the home screen, a level played, back home, and quitting.
#include "home/StartManager.h"

#include <sstream>

#include "gameui/QuitDialog.h"
#include "level/tests/LevelFixture.h"

namespace reel {
namespace {

using nlohmann::json;

class HomeFlowTest : public testing::LevelPlayTest {
protected:
    std::string FirstScene() const override { return "Start"; }
    void RegisterMoreScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
    }
};

TEST_F(HomeFlowTest, FreshInstallPlaysALevelAndComesHome) {
    // The fixture has already run 1.2 s: the first visit's loading animation is on.
    Run("expect Start/LoadingPart visible true");
    Run("expect Start/HomePart visible false");
    Run("wait 1.5");
    Run("expect Start/LoadingPart visible false");
    Run("expect Start/HomePart visible true");
    Run("expect Start/HomePart/LevelPill/TextLevel text Level 1");

    Run("tap Start/HomePart/PlayGroup/BtPlay");
    Run("wait 1.5");
    EXPECT_EQ(Run("dump")["scene"], "Main");
    for (int order = 1; order <= 3; ++order) AnswerRight(order);
    GoOnAfterLevel(false);
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 2);

    // Two wrong answers on the first question; the fail dialog's home button.
    Run("tap " + ButtonWith("Wrong A"));
    Run("wait 1.5");
    Run("wait 0.6");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 1");
    Run("tap " + ButtonWith("Wrong B"));
    Run("wait 3.5");  // the home button shows a little later
    Run("tap Main/LevelResults/FailDialog/BackImage/BtQuit");
    Run("wait 0.5");
    EXPECT_EQ(Run("dump")["scene"], "Start");
    // Later visits in the same run go straight to the panel.
    Run("expect Start/LoadingPart visible false");
    Run("expect Start/HomePart visible true");
    Run("expect Start/HomePart/LevelPill/TextLevel text Level 2");

    // Escape asks before leaving; yes quits.
    Run("key Escape");
    Run("wait 0.7");
    Run("expect Start/QuitDialog visible true");
    Run("tap Start/QuitDialog/BackImage/BtYes");
    EXPECT_TRUE(m_engine->QuitRequested());
}

TEST_F(HomeFlowTest, EscapeClosesTheOpenDialogBeforeAskingToQuitAndQuitIsOnTop) {
    Run("wait 1.5");
    Run("tap Start/GameHead/Container/BtShop");
    Run("wait 0.7");
    Run("expect Start/ShopDialog visible true");
    Run("key Escape");
    Run("expect Start/ShopDialog visible false");
    Run("expect Start/QuitDialog visible false");
    // Leaving the shop offers a video; Escape closes that offer too, even while it opens.
    Run("expect Start/RewardVideoDialog visible true");
    Run("key Escape");
    Run("expect Start/RewardVideoDialog visible false");
    Run("expect Start/QuitDialog visible false");
    Run("key Escape");
    Run("wait 0.7");
    Run("expect Start/QuitDialog visible true");
    Run("key Escape");  // no
    Run("expect Start/QuitDialog visible false");
    EXPECT_FALSE(m_engine->QuitRequested());
    // Opened over another dialog (as the settings do), the question is drawn on top.
    Run("tap Start/GameHead/Container/BtShop");
    Run("wait 0.7");
    StartManager::instance->m_dialogQuit->Show();  // as the settings dialog opens it
    Run("wait 0.7");
    const int quitOrder = Run("find Start/QuitDialog/BackImage")["node"]["order"];
    const int shopOrder = Run("find Start/ShopDialog/BackImage")["node"]["order"];
    EXPECT_GT(quitOrder, shopOrder);
    Run("tap Start/QuitDialog/BackImage/BtYes");
    EXPECT_TRUE(m_engine->QuitRequested());
    // The run ends when the game asks to quit: a script stops there.
    std::istringstream script("expect Start/QuitDialog visible true\n");
    std::ostringstream out;
    EXPECT_EQ(m_driver->RunScript(script, out), 0);
    EXPECT_EQ(out.str(), "") << "no command runs after the quit";
}

}  // namespace
}  // namespace reel
