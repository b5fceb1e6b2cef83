// The whole game from a fresh install, as a player starts it: the loading animation,
// the home screen, a level played, back home, and quitting.
#include "home/StartManager.h"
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

}  // namespace
}  // namespace reel
