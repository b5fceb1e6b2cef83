// The automation driver's command parser: each input line is one command to a
// headless engine with a small scene (a button and a label).
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/AutomationDriver.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "fuzz/FuzzTarget.h"

namespace {

struct Harness {
    Harness() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        std::string pattern = (std::filesystem::temp_directory_path() / "reel-fuzz-XXXXXX").string();
        data = ::mkdtemp(pattern.data());
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.dataDir = data;
        options.assetsDir = REEL_ASSETS_DIR;
        options.now = engine::ParseLocalIso("2026-12-23T08:30:00");
        options.seed = 1;
        game = engine::Engine::Create(options);
        if (!game) std::abort();
        game->Scenes().Register("Fuzz", [] {
            auto root = std::make_unique<engine::Node>("Fuzz");
            auto* button = root->Add<engine::Button>("BtTap", engine::Vec2{200, 80});
            button->Add<engine::Label>("Text", "Tap");
            root->Add<engine::Label>("TextCount", "Taps: 0");
            return root;
        });
        game->Scenes().Load("Fuzz");
        game->Scenes().ApplyPending();
        // Frames are bounded whatever a command asks for, so no input can stall the run.
        driver = std::make_unique<engine::AutomationDriver>(*game, [this](double) { game->Step(1.0 / 60); });
    }
    ~Harness() {
        driver.reset();
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> game;
    std::unique_ptr<engine::AutomationDriver> driver;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reel::fuzz::QuietLog();
    static Harness harness;
    std::string_view text = reel::fuzz::AsText(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A screenshot writes wherever it is told: not from random input.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string_view::npos && line.substr(start).rfind("screenshot", 0) == 0) continue;
        harness.driver->Execute(line);
    }
    harness.game->Resume();
    return 0;
}
