#include <string>
#include <vector>

#include "challenge/ChallengeMainManager.h"
#include "challenge/ChallengeManager.h"
#include "core/GameObjects.h"
#include "gameui/AccessibilityOptions.h"
#include "engine/app/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/demo/DemoScene.h"
#include "home/StartManager.h"
#include "infinite/InfiniteModeScene.h"
#include "level/MainManager.h"
#include "rewards/LuckyWheelManager.h"
#include "rewards/OnlineManager.h"
#include "services/SdkManager.h"
#include "tasks/TaskManager.h"

namespace {

void SetUpGame(engine::Engine& engine, const engine::CommandLine& cli) {
    reel::AdsMode ads = reel::AdsMode::Fill;
    reel::SdkManager::ParseAdsMode(cli.ads, ads);
    reel::SdkManager::Instance().SetAdsMode(ads);
    // Before the services start: with a game server the cloud lives there.
    if (!cli.cloudUrl.empty()) reel::SdkManager::Instance().UseCloudServer(cli.cloudUrl);
    // The link the desktop opened the game with is read once the cloud is up.
    if (!cli.link.empty()) reel::SdkManager::Instance().SetLaunchLink(cli.link);
    const reel::LaunchOptions options{cli.contentUrl, cli.dev};

    // The services and the long-lived objects come first, so that no scene builds a
    // screen before the text table, the store and the audio are there.
    reel::CreateLongLivedObjects(options);
    // Text size, contrast and motion hold from the first frame on.
    reel::ApplyStoredAccessibility(engine);
    // Prepared only when the language in force has the challenge.
    reel::ChallengeManager::Create()->Init();
    // The day's tasks count from the first answer on.
    reel::TaskManager::Create();
    reel::LuckyWheelManager::Create();
    reel::OnlineManager::Create();
    engine.Scenes().Register("Start", [options] { return std::make_unique<reel::StartManager>(options); });
    engine.Scenes().Register("Main", [] { return std::make_unique<reel::MainManager>(); });
    engine.Scenes().Register("Challenge", [] { return std::make_unique<reel::ChallengeMainManager>(); });
    engine.Scenes().Register("Infinite", [] { return std::make_unique<reel::InfiniteModeScene>(); });
    reel::RegisterDemoScene(engine);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::GameSetup game;
    game.setup = SetUpGame;
    game.firstScene = "Start";
    return engine::RunApp(args, game);
}
