/*
 * Exercises the automation driver against a real headless engine. The fixture creates the engine
 * on a temporary folder, loads a small scene and gives the driver a callback that steps frames, so
 * waiting costs game time and not real time. Tests send command lines through Run, or whole
 * scripts through RunScript, and check the JSON replies or look at the engine directly. The
 * fixture is built anew for each test, so presses, focus and opened addresses do not carry over.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <sstream>

#include "engine/app/AutomationDriver.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A scene with one green button that counts its presses, a hidden button, and a
// button that a card covers.
std::unique_ptr<Node> MakeTestScene() {
    auto root = std::make_unique<Node>("Test");
    root->Add<Panel>("Background", Vec2{720, 1280}, Color::Rgb(0x202020));
    auto* state = root->Add<Label>("TextState", "pressed 0");
    state->SetSize({400, 60});
    state->SetPosition({0, 300});
    auto* go = root->Add<Button>("BtGo", Vec2{300, 120});
    // With its 300x120 size this puts the button at y -260 to -140, the numbers the rect and
    // screenshot tests rely on.
    go->SetPosition({0, -200});
    go->Add<Panel>("Face", Vec2{300, 120}, Color::Rgb(0x00FF00), 20);
    // The count lives in the lambda, so a newly built scene starts again from zero. `state` is a
    // plain pointer to a label in the same tree as the button.
    go->SetOnClick([state, n = 0]() mutable { state->SetText("pressed " + std::to_string(++n)); });
    auto* hidden = root->Add<Button>("BtHidden", Vec2{100, 100});
    hidden->SetVisible(false);
    auto* under = root->Add<Button>("BtUnder", Vec2{100, 100});
    under->SetPosition({0, 100});
    // Same centre as BtUnder and twice its size, so the whole button lies beneath it.
    // SetBlocksInput is what makes a tap on BtUnder fail as covered.
    auto* cover = root->Add<Panel>("Cover", Vec2{200, 200}, Color::Rgb(0x0000FF));
    cover->SetPosition({0, 100});
    cover->SetBlocksInput(true);
    auto* field = root->Add<InputField>("Field", Vec2{400, 80}, TextStyle{});
    field->SetPosition({0, 500});
    // The typing test depends on this limit of six.
    field->SetMaxLength(6);
    return root;
}

class AutomationDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the name, hence the removal before the engine starts.
        m_dir = fs::temp_directory_path() / ("rq-driver-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        EngineOptions options;
        options.headless = true;
        options.dataDir = m_dir;
        options.assetsDir = REEL_ASSETS_DIR;
        options.now = ParseLocalIso("2026-12-23T08:30:00");
        m_engine = Engine::Create(options);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
        // engine.
        ASSERT_TRUE(m_engine);
        m_engine->Scenes().Register("Test", MakeTestScene);
        m_engine->Scenes().Load("Test");
        // Tests may tap before a single frame has run, so the scene has to be in place when SetUp
        // ends.
        m_engine->Scenes().ApplyPending();
        Engine* e = m_engine.get();
        // Turns seconds into whole frames of 1/60 s, rounding up: 0.5 gives 30 frames and 0.01
        // gives 1. Taking off 1e-9 keeps a product that lands a hair above a whole number from
        // adding a frame.
        m_driver = std::make_unique<AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
    }
    void TearDown() override {
        // The driver goes first because it works on the engine by reference and its callback holds
        // a raw pointer to it. The folder goes last, once the engine that keeps its data there is
        // gone.
        m_driver.reset();
        m_engine.reset();
        fs::remove_all(m_dir);
    }
    // Hands back the reply without checking it, since many tests expect a failure.
    json Run(const std::string& line) { return m_driver->Execute(line); }

    fs::path m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AutomationDriver> m_driver;
};

TEST_F(AutomationDriverTest, TapChangesTheSceneAndDumpShowsIt) {
    EXPECT_TRUE(Run("tap Test/BtGo")["ok"]);
    EXPECT_TRUE(Run("expect Test/TextState text pressed 1")["ok"]);
    const json failed = Run("expect Test/TextState text pressed 2");
    EXPECT_FALSE(failed["ok"]);
    EXPECT_NE(failed["error"].get<std::string>().find("pressed 1"), std::string::npos);

    const json dump = Run("dump");
    ASSERT_TRUE(dump["ok"]);
    EXPECT_EQ(dump["scene"], "Test");
    // Stays null unless the loop finds the node, so a missing button fails the assertion below and
    // not some later field lookup.
    json go;
    for (const json& n : dump["nodes"])
        if (n["path"] == "Test/BtGo") go = n;
    ASSERT_FALSE(go.is_null());
    EXPECT_EQ(go["type"], "Button");
    EXPECT_EQ(go["visible"], true);
    EXPECT_EQ(go["interactable"], true);
    // Left and bottom edge, then size, from the centre (0, -200): 0 - 300/2 = -150 and -200 -
    // 120/2 = -260.
    EXPECT_EQ(go["rect"], json::parse("[-150,-260,300,120]"));
    EXPECT_TRUE(Run("expect Test/BtGo rect [-150, -260, 300, 120]")["ok"]);
    // A hidden node can still be inspected, although tapping it is refused.
    EXPECT_TRUE(Run("expect Test/BtHidden visible false")["ok"]);
}

TEST_F(AutomationDriverTest, TypingGoesToTheTappedField) {
    EXPECT_FALSE(Run("type early")["ok"]) << "no field has the focus yet";
    EXPECT_TRUE(Run("tap Test/Field")["ok"]);
    // Ten characters go in and six stay. "héllow" takes seven bytes in UTF-8, so a limit counted
    // in bytes would have left "héllo".
    EXPECT_TRUE(Run("type héllowörld")["ok"]);
    EXPECT_TRUE(Run("expect Test/Field text héllow")["ok"]) << "cut at six characters, whole code points";
    // Two presses take "héllow" to "héllo" and then "héll".
    EXPECT_TRUE(Run("key Backspace")["ok"]);
    EXPECT_TRUE(Run("key Backspace")["ok"]);
    EXPECT_TRUE(Run("expect Test/Field text héll")["ok"]);
    EXPECT_TRUE(Run("tap Test/BtGo")["ok"]);
    EXPECT_FALSE(Run("type more")["ok"]) << "pressing elsewhere takes the focus away";
}

TEST_F(AutomationDriverTest, CommandsThatMustFail) {
    struct Case {
        const char* line;
        const char* errorPart;
    };
    // The cases share one engine and run in order, so they lean on what earlier ones leave alone:
    // none taps the field, which keeps "type hello" without focus, and none opens an address
    // before the last one. 86400.5 sits just above the longest wait allowed.
    const Case cases[] = {
        {"tap Test/Nope", "no node"},
        {"tap Test/BtHidden", "not visible"},
        {"tap Test/TextState", "not interactable"},
        {"tap Test/BtUnder", "covered by Test/Cover"},
        {"wait soon", "wait wants seconds"},
        {"key NoSuchKey", "unknown key"},
        {"type hello", "no text field"},
        {"clock yesterday", "clock wants"},
        // Out of range, zones and trailing text, and numbers that are not decimal seconds.
        {"clock 2300-01-01T00:00:00", "year 2300 is outside 1970 to 2199"},
        {"clock 1969-12-31T23:59:59", "year 1969 is outside"},
        {"clock 2026-12-23T08:30:00Z", "zone suffix"},
        {"clock 2026-12-23T08:30:00+01:00", "zone suffix"},
        {"clock 2026-12-23T08:30:00 tomorrow", "unexpected ' tomorrow'"},
        {"clock 2026-02-30T08:30:00", "no such date"},
        {"wait 1e18", "at most 86400 seconds"},
        {"wait 86400.5", "at most 86400 seconds"},
        {"wait 0x10", "wait wants seconds"},
        {"wait inf", "wait wants seconds"},
        {"wait nan", "wait wants seconds"},
        {"wait 2s", "wait wants seconds"},
        {"click 0x10 0", "click wants X Y"},
        {"fly away", "unknown command"},
        {"expect Test/BtGo colour red", "no property"},
        {"expect-url https://example.org/", "no address was opened"},
    };
    for (const Case& c : cases) {
        const json reply = Run(c.line);
        EXPECT_FALSE(reply["ok"]) << c.line;
        // value() turns a missing "error" into an empty string, so the case fails with its reply
        // printed; operator[] on a const json object must not be used with an absent key.
        EXPECT_NE(reply.value("error", "").find(c.errorPart), std::string::npos) << c.line << " -> " << reply.dump();
    }
}

TEST_F(AutomationDriverTest, ExpectUrlComparesTheLastRecordedAddress) {
    Host& host = Engine::Instance().GetHost();
    // Fatal on purpose: with another kind of host the OpenUrl calls below must not run.
    ASSERT_NE(dynamic_cast<RecordingHost*>(&host), nullptr) << "headless runs never open a real browser";
    host.OpenUrl("https://example.org/first");
    host.OpenUrl("mailto:help@example.org?subject=PLAYER_FEEDBACK");
    EXPECT_TRUE(Run("expect-url mailto:help@example.org?subject=PLAYER_FEEDBACK")["ok"]);
    // This address was opened too, but a later one replaced it, and the error names the later one.
    const json reply = Run("expect-url https://example.org/first");
    EXPECT_FALSE(reply["ok"]);
    EXPECT_NE(reply.value("error", "").find("was mailto:"), std::string::npos) << reply.dump();
}

TEST_F(AutomationDriverTest, WaitRunsFramesAndClockMovesWithGameTime) {
    const double before = m_engine->GameTime();
    EXPECT_TRUE(Run("wait 0.5")["ok"]);
    // Thirty steps of 1/60 s add up with rounding, so the comparison allows a tiny difference.
    EXPECT_NEAR(m_engine->GameTime() - before, 0.5, 1e-9);
    EXPECT_TRUE(Run("clock 2026-12-24T23:59:59")["ok"]);
    // Two seconds after 23:59:59 also carries the date over, from the 24th to the 25th.
    Run("wait 2");
    EXPECT_EQ(FormatLocalIso(m_engine->Clock().Now()), "2026-12-25T00:00:01");
}

TEST_F(AutomationDriverTest, RefusedWaitsRunNoFrames) {
    const std::uint64_t frames = m_engine->FrameCount();
    for (const char* line : {"wait 1e18", "wait 0x10", "wait -1"}) EXPECT_FALSE(Run(line)["ok"]) << line;
    // The frame count shows that a wait is checked before it steps, not cut short partway.
    EXPECT_EQ(m_engine->FrameCount(), frames);
    EXPECT_TRUE(Run("wait 1e-1")["ok"]) << "a decimal exponent is still a number";
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_EQ(m_engine->FrameCount(), frames + 6);
}

TEST_F(AutomationDriverTest, AStopCheckEndsTheScriptWithExitZero) {
    bool stop = false;
    m_driver->SetStopCheck([&stop] { return stop; });
    // The second command would fail and give exit code 1, so the 0 below can only come from the
    // stop.
    std::istringstream script("wait 0.1\ntap Test/Nope\n");
    std::ostringstream out;
    stop = true;
    EXPECT_EQ(m_driver->RunScript(script, out), 0) << "a stop before the first command runs none";
    EXPECT_EQ(out.str(), "");
    stop = false;
    // With the flag cleared the same check lets commands run, and a failure counts again.
    std::istringstream failing("tap Test/Nope\n");
    EXPECT_EQ(m_driver->RunScript(failing, out), 1);
}

TEST_F(AutomationDriverTest, ScreenshotShowsTheCanvas) {
    // Nothing in the test creates the "shots" folder, so the command has to do it.
    const fs::path file = m_dir / "shots" / "test.png";
    const json reply = Run("screenshot " + file.string());
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    SurfacePtr png(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(png);
    // At this size one canvas unit is one pixel. The canvas origin is the centre with y upwards,
    // so (0, -200) lands at x = 720/2 = 360 and y = 1280/2 + 200 = 840.
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the lambda
    // below counts on.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0));
    auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width times 4.
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Canvas (0, -200) is pixel (360, 840): the green button; a corner is background.
    EXPECT_EQ(pixel(360, 840), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0x20, 0x20, 0x20}));
}

TEST_F(AutomationDriverTest, ScriptStopsAtTheFirstFailureWithItsLine) {
    std::istringstream script("# a comment\nwait 0.1\n\ntap Test/BtGo\ntap Test/Nope\ntap Test/BtGo\n");
    std::ostringstream out;
    EXPECT_EQ(m_driver->RunScript(script, out), 1);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<json> replies;
    while (std::getline(lines, line)) replies.push_back(json::parse(line));
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_TRUE(replies[0]["ok"]);
    EXPECT_FALSE(replies[2]["ok"]);
    EXPECT_EQ(replies[2]["line"], 5);
    EXPECT_TRUE(Run("expect Test/TextState text pressed 1")["ok"]) << "the line after the failure never ran";
}

TEST_F(AutomationDriverTest, PrefsReplyHoldsTheStore) {
    // Written straight to the store, one number and one text, to show that the reply keeps their
    // JSON types.
    m_engine->Store().SetInt("Diamond", 42);
    m_engine->Store().SetString("Name", "Ana");
    const json reply = Run("prefs");
    EXPECT_EQ(reply["prefs"]["Diamond"], 42);
    EXPECT_EQ(reply["prefs"]["Name"], "Ana");
}

}  // namespace
}  // namespace engine
