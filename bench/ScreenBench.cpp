// What one frame of the level screen costs against the plainest frame there is: its
// drawing on the software canvas against clearing and reading back a blank canvas, and
// its update against the update of the small demo scene.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameObjects.h"
#include "engine/base/Paths.h"
#include "engine/render/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/NodeTree.h"
#include "game/demo/DemoScene.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"

namespace {

namespace fs = std::filesystem;

// A headless game on the packaged content, started in one scene and run for a second and
// a half so the opening animations have settled. The data folder is fresh each time.
class Game {
public:
    Game(const std::string& scene, bool tutorial) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_dir = fs::temp_directory_path() / ("reelquiz-screen-bench-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (!tutorial) {
            auto store = engine::KeyValueStore::Open(m_dir / "prefs.db");
            store->SetInt("SP_GuideNormal", 1);
            store->Commit();
        }
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.offline = true;
        options.dataDir = m_dir;
        options.assetsDir = fs::path(REEL_BENCH_ASSETS_DIR);
        options.seed = 1;
        options.now = engine::ParseLocalIso("2026-12-24T10:00:00");
        m_engine = engine::Engine::Create(options);
        if (!m_engine) return;
        reel::SdkManager::Instance().ResetForTesting();
        reel::CreateLongLivedObjects({"file://" + (m_dir / "no-content").string(), false});
        m_engine->Scenes().Register("Main", [] { return std::make_unique<reel::MainManager>(); });
        reel::RegisterDemoScene(*m_engine);
        m_engine->Scenes().Load(scene);
        for (int i = 0; i < 90; ++i) m_engine->Step(1.0 / 60.0);
    }
    ~Game() {
        m_engine.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Engine* Get() const { return m_engine.get(); }

private:
    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
};

std::size_t CountNodes(engine::Engine& e) {
    std::size_t n = 0;
    for (engine::Node* root : e.Scenes().Roots()) engine::VisitTree(*root, [&n](const engine::Node&) { ++n; });
    return n;
}

// Both frames end with the read-back a screenshot or a presented window pays for.
void ReadBack(engine::Engine& e, benchmark::State& state) {
    auto shot = e.GetCanvas().ReadPixels();
    if (!shot) state.SkipWithError("cannot read the canvas back");
    benchmark::DoNotOptimize(shot.get());
}

void BM_RenderLevelFrame(benchmark::State& state) {
    Game game("Main", false);
    if (!game.Get()) return state.SkipWithError("no engine");
    for ([[maybe_unused]] auto _ : state) {
        game.Get()->Render();
        ReadBack(*game.Get(), state);
    }
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond);

void BM_RenderBlankFrame(benchmark::State& state) {
    Game game("Main", false);
    if (!game.Get()) return state.SkipWithError("no engine");
    engine::Canvas& canvas = game.Get()->GetCanvas();
    for ([[maybe_unused]] auto _ : state) {
        canvas.BeginFrame(engine::Color::Rgb(0x101522));
        canvas.EndFrame();
        ReadBack(*game.Get(), state);
    }
}
BENCHMARK(BM_RenderBlankFrame)->Unit(benchmark::kMillisecond);

// A question in play, its countdown running. Before the countdown (20 s) can run out the
// level starts over, untimed, so every timed frame is one of a question being played.
void BM_StepLevelScene(benchmark::State& state) {
    Game game("Main", false);
    engine::Engine* e = game.Get();
    if (!e) return state.SkipWithError("no engine");
    std::size_t nodes = CountNodes(*e);
    int frame = 0;
    for ([[maybe_unused]] auto _ : state) {
        e->Step(1.0 / 60.0);
        if (++frame == 1000) {
            state.PauseTiming();
            frame = 0;
            nodes = CountNodes(*e);
            e->Scenes().Load("Main");
            for (int i = 0; i < 90; ++i) e->Step(1.0 / 60.0);
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
// A fixed count: each restart costs far more than the frames it serves, untimed or not.
BENCHMARK(BM_StepLevelScene)->Iterations(200000)->Unit(benchmark::kMicrosecond);

void BM_StepDemoScene(benchmark::State& state) {
    Game game("Demo", true);
    if (!game.Get()) return state.SkipWithError("no engine");
    for ([[maybe_unused]] auto _ : state) game.Get()->Step(1.0 / 60.0);
    state.counters["nodes"] = static_cast<double>(CountNodes(*game.Get()));
}
BENCHMARK(BM_StepDemoScene)->Iterations(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
