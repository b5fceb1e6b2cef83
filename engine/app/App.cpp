#include "engine/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/app/AutomationDriver.h"
#include "engine/app/StopSignals.h"
#include "engine/net/WebClient.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Version.h"
#include "engine/render/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PrefsCommand.h"
#include "engine/ui/PointerInput.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// SDL's core lives exactly as long as the run.
struct SdlCore {
    bool ok = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    ~SdlCore() { SDL_Quit(); }
};

// Feeds window events to the engine. Returns false when the window was closed.
bool PumpEvents(Engine& engine) {
    SDL_Event ev;
    Canvas& canvas = engine.GetCanvas();
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) canvas.UpdateLayout();
                else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.Pause();
                else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) engine.Resume();
                break;
            case SDL_APP_WILLENTERBACKGROUND: engine.Pause(); break;
            case SDL_APP_DIDENTERFOREGROUND: engine.Resume(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    engine.Input().Down(canvas.WindowToCanvas(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.state & SDL_BUTTON_LMASK)
                    engine.Input().Move(canvas.WindowToCanvas(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    engine.Input().Up(canvas.WindowToCanvas(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                // The wheel scrolls like a short drag at the pointer.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                const Vec2 p = canvas.WindowToCanvas(x, y);
                if (!engine.Input().Pressing()) {
                    engine.Input().Down(p);
                    engine.Input().Move({p.x, p.y - ev.wheel.y * 40.0f});
                    engine.Input().Up({p.x, p.y - ev.wheel.y * 40.0f});
                }
                break;
            }
            case SDL_KEYDOWN: engine.Input().Key(ev.key.keysym.sym, (ev.key.keysym.mod & KMOD_SHIFT) != 0); break;
            case SDL_TEXTINPUT: engine.Input().Text(ev.text.text); break;
            default: break;
        }
    }
    return true;
}

// One real-time frame in a window: events, a step with the measured time, a render.
class WindowLoop {
public:
    explicit WindowLoop(Engine& engine) : m_engine(engine), m_last(Clock::now()) {}

    bool Frame() {
        if (!PumpEvents(m_engine) || StopSignals::Requested()) m_engine.RequestQuit();
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        dt = std::min(dt, 0.1);  // a stall (window drag, debugger) is not a leap in game time
        m_engine.Step(dt);
        m_engine.Render();
        // Vsync paces most drivers; this caps the rest near 60 fps. Sleeping to a deadline
        // that advances a frame at a time keeps oversleeps from adding up; after a slow
        // frame the deadline starts over rather than rushing frames to catch up.
        const auto done = Clock::now();
        NoteFrame(dt, std::chrono::duration<double>(done - now).count());
        const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        m_deadline = std::max(m_deadline + frame, done - frame);
        if (m_deadline > done) std::this_thread::sleep_until(m_deadline);
        return !m_engine.QuitRequested();
    }

    void RunFor(double seconds) {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        do {
            if (!Frame()) return;
        } while (Clock::now() < end);
    }

private:
    using Clock = std::chrono::steady_clock;

    // Every 10 s, at debug level: the time between frames and the time a frame's work
    // (step, draw, present) took, so a slow renderer shows in the log.
    void NoteFrame(double interval, double work) {
        if (Log::Level() != LogLevel::Debug) return;
        ++m_frames;
        m_intervalSum += interval;
        m_workSum += work;
        m_intervalMax = std::max(m_intervalMax, interval);
        m_workMax = std::max(m_workMax, work);
        if (m_intervalSum < 10.0) return;
        char line[160];
        std::snprintf(line, sizeof line, "%ld frames in %.1f s: %.1f fps, interval max %.1f ms, work mean %.2f ms max %.2f ms",
                      m_frames, m_intervalSum, m_frames / m_intervalSum, m_intervalMax * 1000, m_workSum / m_frames * 1000,
                      m_workMax * 1000);
        LogDebug("FrameTime", line);
        m_frames = 0;
        m_intervalSum = m_workSum = m_intervalMax = m_workMax = 0;
    }

    Engine& m_engine;
    Clock::time_point m_last;
    Clock::time_point m_deadline = Clock::now();
    long m_frames = 0;
    double m_intervalSum = 0, m_workSum = 0, m_intervalMax = 0, m_workMax = 0;
};

void RunHeadlessFor(Engine& engine, double seconds) {
    // Whole frames at exactly 60 fps; a fraction of a frame still runs one.
    const long frames = static_cast<long>(std::ceil(seconds / kFrame - 1e-9));
    for (long i = 0; i < frames && !engine.QuitRequested(); ++i) {
        if (StopSignals::Requested()) {
            engine.RequestQuit();
            break;
        }
        engine.Step(kFrame);
        // Answers from a server need real time to come back: frames with requests in
        // flight leave a little, so a scripted wait also waits for the network.
        if (engine.Web().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int RunApp(const std::vector<std::string>& args, const GameSetup& game) {
    CommandLine cli;
    std::string error;
    if (!ParseCommandLine(args, cli, error)) {
        std::cerr << "reelquiz: " << error << '\n';
        return 2;
    }
    if (cli.help) {
        std::cout << CommandLineHelp();
        return 0;
    }
    if (cli.version) {
        std::cout << "reelquiz " << kProjectVersion << '\n';
        return 0;
    }
    Log::SetLevel(cli.logLevel);
    if (cli.prefs) {
        const std::filesystem::path dataDir = cli.dataDir.empty() ? DefaultDataDir() : cli.dataDir;
        return RunPrefsCommand(cli.prefsArgs, dataDir / "prefs.db", std::cout, std::cerr);
    }
    const bool driven = cli.headless || cli.automation || !cli.script.empty();
    std::ifstream scriptFile;
    const bool scriptFromStdin = cli.script == "-";
    if (!cli.script.empty() && !scriptFromStdin) {
        scriptFile.open(cli.script);
        if (!scriptFile) {
            std::cerr << "reelquiz: cannot read script " << cli.script << '\n';
            return 2;
        }
    }
    if (cli.headless) {
        // No display or sound card needed; setenv keeps a driver the caller chose.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // The game handles the stop signals itself (StopSignals below); SDL's own handlers
    // would turn them into a quit event that a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const StopSignals stopSignals;
    SdlCore sdl;
    if (!sdl.ok) {
        std::cerr << "reelquiz: cannot start SDL: " << SDL_GetError() << '\n';
        return 1;
    }
    EngineOptions options;
    options.headless = cli.headless;
    options.scale = cli.scale;
    options.dataDir = cli.dataDir;
    options.assetsDir = cli.assetsDir;
    options.now = cli.now;
    options.seed = cli.seed;
    options.offline = cli.offline;
    options.audio = !cli.mute;
    std::unique_ptr<Engine> engine = Engine::Create(options);
    if (!engine) {
        std::cerr << "reelquiz: cannot start the engine (see the log above)\n";
        return 1;
    }
    if (game.setup) game.setup(*engine, cli);
    std::string first = cli.scene.empty() ? game.firstScene : cli.scene;
    if (first.empty() && !engine->Scenes().Names().empty()) first = engine->Scenes().Names().front();
    if (!engine->Scenes().Has(first)) {
        std::cerr << "reelquiz: no scene named '" << first << "'\n";
        return 2;
    }
    engine->Scenes().Load(first);
    engine->Scenes().ApplyPending();

    int code = 0;
    if (driven) {
        std::unique_ptr<WindowLoop> window;
        if (!cli.headless) window = std::make_unique<WindowLoop>(*engine);
        Engine* e = engine.get();
        AutomationDriver driver(*engine, [e, w = window.get()](double seconds) {
            if (w) w->RunFor(seconds);
            else RunHeadlessFor(*e, seconds);
        });
        driver.SetStopCheck([] { return StopSignals::Requested(); });
        if (cli.script.empty()) code = driver.RunInteractive(std::cin, std::cout);
        else code = driver.RunScript(scriptFromStdin ? std::cin : scriptFile, std::cout);
    } else {
        WindowLoop loop(*engine);
        while (loop.Frame()) {
        }
    }
    if (StopSignals::Requested()) {
        // Ended from outside: keep what the run did and report a clean end.
        LogInfo("App", "stopped by signal " + std::to_string(StopSignals::Signal()) + "; saving and leaving");
        engine->Store().Commit();
        code = 0;
    }
    engine.reset();
    return code;
}

}  // namespace engine
