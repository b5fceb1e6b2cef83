#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/demo/DemoScene.h"
#include "home/GameObjects.h"
#include "home/StartManager.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"

namespace {

void SetUpGame(engine::Engine& engine, const engine::CommandLine& cli) {
    reel::AdsMode ads = reel::AdsMode::Fill;
    reel::SdkManager::ParseAdsMode(cli.ads, ads);
    reel::SdkManager::Instance().SetAdsMode(ads);
    const reel::LaunchOptions options{cli.contentUrl, cli.dev};

    engine.Scenes().Register("Start", [options] { return std::make_unique<reel::StartManager>(options); });
    engine.Scenes().Register("Main", [] { return std::make_unique<reel::MainManager>(); });
    reel::RegisterDemoScene(engine);
    // The home screen starts the services and the long-lived objects itself; a run
    // that starts elsewhere (for testing) gets them here.
    if (!cli.scene.empty() && cli.scene != "Start") reel::CreateLongLivedObjects(options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::GameSetup game;
    game.setup = SetUpGame;
    game.firstScene = "Start";
    return engine::RunApp(args, game);
}
