/*
 * Builds the game's services in dependency order, drives them one step at a time and takes them
 * down in a chosen order. Create gives up with null at the first required service that fails, and
 * publishes the instance only once everything stands, so nothing built there may call Instance()
 * while it is being constructed. After that the caller alternates Step, which moves time, scenes
 * and tweens on, with Render, which draws the roots the scene manager holds at that moment.
 */
#include "engine/scene/Engine.h"

#include <SDL.h>

#include "engine/audio/Audio.h"
#include "engine/base/GameFolders.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/host/Host.h"
#include "engine/net/MainThreadQueue.h"
#include "engine/net/WebClient.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Animation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/NodeTree.h"
#include "engine/ui/PointerInput.h"

namespace engine {
namespace {

// The running engine; set for exactly the lifetime of one Engine object.
Engine* g_instance = nullptr;

}  // namespace

std::unique_ptr<Engine> Engine::Create(const EngineOptions& options) {
    if (g_instance) {
        LogError("Engine", "an engine is already running");
        return nullptr;
    }
    // make_unique needs a public constructor; the private Passkey type is what keeps other code
    // from calling it. From here on an early return destroys a partly filled engine, so the
    // destructor has to cope with null members.
    auto e = std::make_unique<Engine>(Passkey{});
    e->m_headless = options.headless;
    const GameFolders folders = ResolveGameFolders(options.dataDir);
    e->m_dataDir = folders.data;
    e->m_stateDir = folders.state;
    e->m_cacheDir = folders.cache;
    e->m_assetsDir = FindAssetsDir(options.assetsDir);
    std::error_code ec;
    std::filesystem::create_directories(e->m_dataDir, ec);
    // A folder that already exists is not an error here; ec is set only when the folder could not
    // be made.
    if (ec) {
        LogError("Engine", "cannot create data folder " + e->m_dataDir.string() + ": " + ec.message());
        return nullptr;
    }
    // A second game on the same folder would fight over the store: it says so and stops
    // before it writes anything there, the log included.
    e->m_folderLock = DataFolderLock::Acquire(e->m_dataDir);
    if (!e->m_folderLock) return nullptr;
    const MovedFiles moved = MoveOldFiles(folders);
    Log::SetFile(folders.LogFile());
    // The move ran before the log file was set, so its results were collected and are written only
    // now.
    for (const std::string& line : moved.moved) LogInfo("Engine", "moved " + line);
    for (const std::string& line : moved.failed) LogWarning("Engine", "could not move " + line + "; left in place");
    LogInfo("Engine", "data folder " + e->m_dataDir.string() + ", log " + folders.LogFile().string() + ", cache " +
                          e->m_cacheDir.string() + ", assets " + e->m_assetsDir.string());

    if (options.seed) e->m_random.Seed(*options.seed);
    if (options.now) e->m_clock.Pin(*options.now);

    e->m_canvas = Canvas::Create(CanvasOptions{options.headless, options.scale, "Reel Quiz"});
    if (!e->m_canvas) return nullptr;
    if (SDL_Window* window = e->m_canvas->Window()) {
        const std::filesystem::path iconFile = e->m_assetsDir / "icons" / "reelquiz.svg";
        if (SurfacePtr icon = LoadImageFile(iconFile)) SDL_SetWindowIcon(window, icon.get());
        else LogWarning("Engine", "no window icon at " + iconFile.string());
    }
    e->m_textures = std::make_unique<TextureCache>(*e->m_canvas, e->m_assetsDir / "images");
    e->m_text = std::make_unique<TextRenderer>(e->m_assetsDir / "fonts", e->m_assetsDir / "fonts" / "NotoColorEmoji.ttf");
    e->m_tweens = std::make_unique<TweenManager>();
    auto clips = std::make_shared<AnimationSet>();
    // Given ec, a missing folder yields an empty range instead of throwing, so the game starts
    // without clips.
    for (const auto& entry : std::filesystem::directory_iterator(e->m_assetsDir / "anim", ec))
        if (entry.path().extension() == ".json") clips->LoadFile(entry.path());
    e->m_animations = std::move(clips);
    e->m_store = KeyValueStore::Open(e->m_dataDir / "prefs.db");
    if (!e->m_store) return nullptr;
    e->m_mainThread = std::make_unique<MainThreadQueue>();
    // The client keeps to the queue it is given, so the queue is built first; the destructor ends
    // them the other way round.
    e->m_web = std::make_unique<WebClient>(*e->m_mainThread);
    e->m_web->SetOffline(options.offline);
    e->m_audio = Audio::Open(options.audio && !options.headless);
    e->m_scenes = std::make_unique<SceneManager>();
    SceneManager* scenes = e->m_scenes.get();
    // The roots are asked for on each call rather than stored, so input follows scene switches.
    // The raw pointer holds only while m_scenes lives.
    e->m_input = std::make_unique<PointerInput>([scenes] { return scenes->Roots(); });
    if (options.headless)
        e->m_host = std::make_unique<RecordingHost>(e->m_dataDir / "Pictures");
    else
        e->m_host = std::make_unique<SystemHost>();
    g_instance = e.get();
    return e;
}

Engine::Engine(Passkey) {}

// Dereferences without a check: valid only between a successful Create and the end of the
// destructor. Code that may run outside that span asks HasInstance() first.
Engine& Engine::Instance() { return *g_instance; }
bool Engine::HasInstance() { return g_instance != nullptr; }

Engine::~Engine() {
    // Scenes first: their nodes may still talk to the services below while ending.
    if (m_scenes) m_scenes->Clear();
    // Its callback points into the scene manager, so it goes before m_scenes.
    m_input.reset();
    m_scenes.reset();
    m_tweens.reset();
    m_web.reset();
    m_audio.reset();
    // Cleared last, so nodes ending above can still reach Instance(). The test matters for an
    // engine that never got as far as being published.
    if (g_instance == this) g_instance = nullptr;
}

void Engine::Step(double dt) {
    // A paused step still runs in full, callbacks and frame count included, but with no time
    // passing.
    if (m_paused) dt = 0;
    m_deltaTime = dt;
    m_gameTime += dt;
    ++m_frameCount;
    m_clock.Advance(dt);
    // A Load made during the previous step takes effect here, ahead of the hand-offs, so queued
    // work already meets the new scene.
    m_scenes->ApplyPending();
    m_mainThread->RunPending();
    m_audio->Update();
    m_scenes->Frame(dt);
    m_tweens->Update(dt);
    // Runs after callbacks and tweens, so nodes that either of them destroyed are gone before this
    // step returns.
    m_scenes->Sweep();
}

void Engine::Render() {
    m_canvas->BeginFrame(Color::Rgb(0x101522));
    DrawContext ctx{*m_canvas, *m_textures, *m_text};
    for (Node* root : m_scenes->Roots()) DrawTree(ctx, *root);
    m_canvas->EndFrame();
}

void Engine::Pause() {
    if (m_paused) return;
    // Set before the broadcast, so handlers see Paused() as true and a nested Pause() does
    // nothing.
    m_paused = true;
    m_scenes->BroadcastPause(true);
}

void Engine::Resume() {
    if (!m_paused) return;
    m_paused = false;
    m_scenes->BroadcastPause(false);
}

}  // namespace engine
