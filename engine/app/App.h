#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace engine {

class Engine;

// What the game hands the runner: it registers its scenes and long-lived objects
// once the engine is up, and names the scene to start in when none is asked for.
struct GameSetup {
    std::function<void(Engine&, const CommandLine&)> setup;
    std::string firstScene;
};

// The whole program: parses the command line, runs the support commands, creates
// the engine and runs the frame loop (windowed, headless, scripted or interactive).
// Returns the process exit code.
int RunApp(const std::vector<std::string>& args, const GameSetup& game);

}  // namespace engine
