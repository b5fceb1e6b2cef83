#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/demo/DemoScene.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::GameSetup game;
    game.setup = [](engine::Engine& engine, const engine::CommandLine&) { reel::RegisterDemoScene(engine); };
    game.firstScene = "Demo";
    return engine::RunApp(args, game);
}
