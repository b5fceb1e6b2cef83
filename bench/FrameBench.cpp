// One frame of a scene with 1,000 tweening nodes: the update alone, and the update
// with its headless (software) render.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Panel.h"

namespace {

using namespace engine;

constexpr int kNodes = 1000;

std::unique_ptr<Engine> MakeEngine() {
    // The final 0 keeps a driver that is already set in the environment, so it can still be chosen
    // from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineOptions options;
    options.headless = true;
    options.audio = false;
    options.dataDir = std::filesystem::temp_directory_path() / "reelquiz-bench";
    options.assetsDir = std::filesystem::path(REEL_BENCH_ASSETS_DIR);
    options.seed = 7;
    auto engine = Engine::Create(options);
    engine->Scenes().Register("Bench", [] {
        auto root = std::make_unique<Node>("Bench");
        for (int i = 0; i < kNodes; ++i) {
            auto* p = root->Add<Panel>("P" + std::to_string(i), Vec2{40, 40}, Color::Rgb(0x3DDC97), 10);
            // Lays the panels out in 20 columns and 50 rows, x from -330 to 316 and y from -600 to
            // 576. The steps of 34 and 24 are smaller than the 40-unit panels, so neighbours
            // overlap.
            p->SetPosition({static_cast<float>((i % 20) * 34 - 330), static_cast<float>((i / 20) * 24 - 600)});
        }
        return root;
    });
    engine->Scenes().Load("Bench");
    // Applies the requested scene now, because the loop below needs its root before any Step has
    // run.
    engine->Scenes().ApplyPending();
    for (const auto& child : engine->Scenes().CurrentRoot()->Children()) {
        Node& n = *child;
        // Loops without end, so tweens stay active however many iterations the benchmark picks.
        // With the rotation below, 1000 panels carry 2000 tweens.
        Play(MoveTo(n, n.Position() + Vec2{0, 30}, 1.0).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine));
        Play(RotateTo(n, 180, 2.0).SetLoops(-1, LoopType::Restart));
    }
    return engine;
}

void BM_FrameUpdate1000TweeningNodes(benchmark::State& state) {
    auto engine = MakeEngine();
    // The engine is built before the loop, so only the steps are timed, each advancing the scene
    // by a sixtieth of a second.
    for (auto _ : state) engine->Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameUpdate1000TweeningNodes)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateAndHeadlessRender1000TweeningNodes(benchmark::State& state) {
    auto engine = MakeEngine();
    for (auto _ : state) {
        engine->Step(1.0 / 60.0);
        engine->Render();
    }
}
BENCHMARK(BM_FrameUpdateAndHeadlessRender1000TweeningNodes)->Unit(benchmark::kMillisecond);

}  // namespace
