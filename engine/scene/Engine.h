#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace engine {

class AnimationSet;
class Audio;
class Canvas;
class DataFolderLock;
class Host;
class KeyValueStore;
class MainThreadQueue;
class PointerInput;
class SceneManager;
class TextRenderer;
class TextureCache;
class TweenManager;
class WebClient;

struct EngineOptions {
    bool headless = false;
    float scale = 0.0f;
    std::filesystem::path dataDir;    // empty: the XDG folders; else everything under it
    std::filesystem::path assetsDir;  // empty: found next to the executable
    std::optional<TimePoint> now;     // pins the wall clock
    std::optional<std::uint64_t> seed;
    bool offline = false;
    bool audio = true;
};

// The platform the game runs on: canvas, scenes, input, tweens, store, web, audio,
// clock and random numbers. One exists per process while the game runs; game code
// reaches it through Instance(), as it would reach a phone engine's services.
class Engine {
public:
    static std::unique_ptr<Engine> Create(const EngineOptions& options);
    static Engine& Instance();
    static bool HasInstance();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Canvas& GetCanvas() { return *m_canvas; }
    TextureCache& Textures() { return *m_textures; }
    TextRenderer& Text() { return *m_text; }
    TweenManager& Tweens() { return *m_tweens; }
    KeyValueStore& Store() { return *m_store; }
    WebClient& Web() { return *m_web; }
    MainThreadQueue& MainThread() { return *m_mainThread; }
    Audio& GetAudio() { return *m_audio; }
    Random& GetRandom() { return m_random; }
    WallClock& Clock() { return m_clock; }
    SceneManager& Scenes() { return *m_scenes; }
    PointerInput& Input() { return *m_input; }
    // The operating system's side: opening addresses, the pictures folder. Headless
    // runs get a RecordingHost, so nothing leaves the process.
    Host& GetHost() { return *m_host; }
    // Every keyframe clip of the packaged "anim" folder.
    const std::shared_ptr<const AnimationSet>& Animations() const { return m_animations; }

    const std::filesystem::path& AssetsDir() const { return m_assetsDir; }
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    // The log's folder and the download cache (see GameFolders).
    const std::filesystem::path& StateDir() const { return m_stateDir; }
    const std::filesystem::path& CacheDir() const { return m_cacheDir; }
    bool Headless() const { return m_headless; }

    // Seconds of the frame being run, and game time since start (both exclude pauses).
    double DeltaTime() const { return m_deltaTime; }
    double GameTime() const { return m_gameTime; }
    std::uint64_t FrameCount() const { return m_frameCount; }

    // One frame: main-thread hand-offs, audio, frame callbacks and routines, tweens,
    // then deleting destroyed nodes and any pending scene switch.
    void Step(double dt);
    void Render();
    // The app went to the background and came back.
    void Pause();
    void Resume();
    bool Paused() const { return m_paused; }
    void RequestQuit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

private:
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    explicit Engine(Passkey);

private:

    bool m_headless = false;
    std::filesystem::path m_assetsDir;
    std::filesystem::path m_dataDir;
    std::filesystem::path m_stateDir;
    std::filesystem::path m_cacheDir;
    std::unique_ptr<Canvas> m_canvas;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<TextRenderer> m_text;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<DataFolderLock> m_folderLock;  // before the store: released after it closes
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<MainThreadQueue> m_mainThread;
    std::unique_ptr<WebClient> m_web;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<PointerInput> m_input;
    std::unique_ptr<Host> m_host;
    std::shared_ptr<const AnimationSet> m_animations;
    Random m_random;
    WallClock m_clock;
    double m_deltaTime = 0;
    double m_gameTime = 0;
    std::uint64_t m_frameCount = 0;
    bool m_paused = false;
    bool m_quit = false;
};

}  // namespace engine
