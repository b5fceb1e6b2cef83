#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/app/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/demo/DemoScene.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"

namespace {

// Long-lived objects first, in the order the game starts them, then the scenes.
void SetUpGame(engine::Engine& engine, const engine::CommandLine& cli) {
    reel::AdsMode ads = reel::AdsMode::Fill;
    reel::SdkManager::ParseAdsMode(cli.ads, ads);
    reel::SdkManager::Instance().SetAdsMode(ads);
    engine.Scenes().AddPersistent<reel::TestVideoOverlay>();
    reel::DataManager::Create(cli.contentUrl);
    // The language manager picks the language and then loads the catalogue.
    reel::LanguageManager::Create();

    engine.Scenes().Register("Main", [] { return std::make_unique<reel::MainManager>(); });
    reel::RegisterDemoScene(engine);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::GameSetup game;
    game.setup = SetUpGame;
    game.firstScene = "Main";
    return engine::RunApp(args, game);
}
