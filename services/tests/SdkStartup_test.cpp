// The services start-up: the order of InitSdk, once per process, the configuration
// text, and answers from service threads reaching the main thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/MainThreadQueue.h"
#include "engine/net/WebClient.h"
#include "engine/scene/SceneManager.h"
#include "services/SdkBridge.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

class SdkStartupTest : public EngineFixture {
protected:
    // Counts the live root nodes named SdkBridge. A node already marked destroyed can still be in
    // the list, so it is left out; a result of 1 after a repeated InitSdk shows that no second
    // bridge was made.
    int BridgeRoots() const {
        const auto roots = m_engine->Scenes().Roots();
        return static_cast<int>(std::count_if(roots.begin(), roots.end(), [](engine::Node* n) {
            return n->Name() == "SdkBridge" && !n->Destroyed();
        }));
    }
};

// Runs InitSdk against recording services for four configurations and compares the whole journal,
// so a missing, extra or reordered call fails. The journal is checked twice: right after InitSdk,
// and again once the cloud check's answer has been handled and InitSdk has been called a second
// time.
TEST_F(SdkStartupTest, InitSdkStartsEachServiceOnceInOrder) {
    const std::vector<std::string> adsSteps = {
        "ads Init ads-key RewardedVideo", "ads Init ads-key Interstitial", "ads Init ads-key Offerwall",
        "ads Init ads-key Banner"};
    const std::vector<std::string> adsHandlers = {"ads SetRewardedVideoHandlers", "ads SetInterstitialHandlers",
                                                  "ads LoadInterstitial", "ads SetBannerHandlers"};
    // The 6 is the number of remote configuration defaults the hub passes when InitSdk gets no
    // argument; adding or removing a default changes this text.
    const std::vector<std::string> cloudSteps = {"messaging SetHandlers", "messaging RequestPermission",
                                                 "auth SetHandlers",      "auth SignInAnonymously",
                                                 "remoteConfig SetDefaults 6", "remoteConfig FetchAndActivate",
                                                 "deepLinks SetHandler"};
    // Flattens the lists in the order given, so a case can put the debug-only ads calls between
    // the unit starts and the handlers.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    json debugConfig = FullConfig();
    debugConfig["IsDebug"] = true;

    struct Case {
        const char* label;
        json config;
        DependencyStatus check;
        std::vector<std::string> beforeCheck;  // during InitSdk itself
        std::vector<std::string> afterCheck;   // once the check's answer reached the main thread
    };
    const std::vector<Case> cases = {
        {"every key, debug on", debugConfig, DependencyStatus::Available,
         join({{"attribution SetAppId attribution-id", "attribution SetLogLevel trace", "attribution Start",
                "social Init", "analytics Start analytics-key crash+verbose+messaging+location"},
               adsSteps,
               {"ads ValidateIntegration", "ads SetAdaptersDebug on"},
               adsHandlers,
               {"cloud CheckAndFixDependencies"}}),
         cloudSteps},
        {"every key, debug off", FullConfig(), DependencyStatus::Available,
         join({{"attribution SetAppId attribution-id", "attribution SetLogLevel trace", "attribution Start",
                "social Init", "analytics Start analytics-key crash+verbose+messaging+location"},
               adsSteps,
               adsHandlers,
               {"cloud CheckAndFixDependencies"}}),
         cloudSteps},
        {"no keys: only the social network and the cloud", json::object(), DependencyStatus::Available,
         {"social Init", "cloud CheckAndFixDependencies"}, cloudSteps},
        {"the cloud check fails: the cloud stays off", FullConfig(), DependencyStatus::UnavailableMissing,
         join({{"attribution SetAppId attribution-id", "attribution SetLogLevel trace", "attribution Start",
                "social Init", "analytics Start analytics-key crash+verbose+messaging+location"},
               adsSteps,
               adsHandlers,
               {"cloud CheckAndFixDependencies"}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The pointer difference is the case's index, giving data-0 to data-3. Each case needs its
        // own folder because LogLines reads the log in m_data, and lines left by an earlier case
        // could end the wait below too soon. It is set before StartEngine, which hands the folder
        // to the engine.
        m_data = m_root / ("data-" + std::to_string(&c - cases.data()));
        WriteConfig(c.config.dump());
        StartEngine();
        Journal journal;
        SdkManager hub(RecordingServices(journal, c.check));

        hub.InitSdk();
        // The check may already have answered on its own thread, but no frame has been stepped
        // since InitSdk, so none of the cloud steps may be in the journal yet.
        EXPECT_EQ(journal.Entries(), c.beforeCheck) << "the cloud's answer waits for a frame";
        ASSERT_NE(hub.Bridge(), nullptr);
        EXPECT_EQ(hub.Bridge(), SdkBridge::instance);
        EXPECT_EQ(hub.Bridge()->Path(), "SdkBridge");
        EXPECT_EQ(hub.Bridge()->IsDebug(), c.config.value("IsDebug", false));
        EXPECT_EQ(hub.IsDebug(), c.config.value("IsDebug", false));
        EXPECT_TRUE(fs::is_directory(m_data / "upd"));
        EXPECT_EQ(hub.UpdPath(), m_data / "upd");

        const bool passes = c.check == DependencyStatus::Available;
        // A passing check is finished when the journal has reached its full length. A failing one
        // adds no journal entry, so the wait looks for an error as the newest InitSdk log line
        // instead; the empty test comes first because back() needs at least one line.
        ASSERT_TRUE(PumpUntil([&] {
            return passes ? journal.Entries().size() == c.beforeCheck.size() + c.afterCheck.size()
                          : !LogLines("SdkManager InitSdk").empty() && LogLines("SdkManager InitSdk").back()[0] == 'E';
        }));
        EXPECT_EQ(hub.IsCloudInited(), passes);
        // Called again, from a later visit to the home screen: nothing more starts.
        hub.InitSdk();
        // Ten frames give a wrongly repeated start, including one answered from another thread,
        // time to show up in the journal.
        Step(10);
        std::vector<std::string> expected = c.beforeCheck;
        expected.insert(expected.end(), c.afterCheck.begin(), c.afterCheck.end());
        EXPECT_EQ(journal.Entries(), expected);
        EXPECT_EQ(BridgeRoots(), 1);
        if (!passes) {
            const auto lines = LogLines("SdkManager InitSdk");
            EXPECT_NE(lines.back().find("UnavailableMissing"), std::string::npos) << lines.back();
        }
    }
}

TEST_F(SdkStartupTest, EachStepIsLoggedInOrder) {
    json config = FullConfig();
    config["IsDebug"] = true;
    WriteConfig(config.dump());
    Journal journal;
    SdkManager hub(RecordingServices(journal));
    hub.InitSdk();
    // The later log lines are written only after the dependency answer is handled in a frame, so
    // the log is read once the cloud is up.
    ASSERT_TRUE(PumpUntil([&] { return hub.IsCloudInited(); }));
    const std::vector<std::string> expected = {
        "D bridge object SdkBridge created",
        "D update folder " + (m_data / "upd").string(),
        "D configuration read: debug on, cloud database on, cloud analytics on, cloud saving off",
        "D attribution started",
        "D social network starting",
        "D second analytics service started",
        "D ads started",
        "D cloud dependency check requested",
        "D cloud dependency check passed",
        "D push message handlers registered",
        "D sign-in handlers registered",
        "D anonymous sign-in requested",
        "D remote configuration fetch requested",
        "D deep-link handler registered",
    };
    // LogLines keeps only the level letter and the message, so the comparison is exact without
    // depending on timestamps. A new log line under this tag has to be added to the list.
    EXPECT_EQ(LogLines("SdkManager InitSdk"), expected);
}

// The bridge must stay the same object across a scene load, yet go away with the engine. The hub
// outlives the engine here, so both its own pointer and the static one have to be cleared rather
// than left dangling.
TEST_F(SdkStartupTest, TheBridgeSurvivesSceneChangesAndEndsWithItsEngine) {
    Journal journal;
    SdkManager hub(RecordingServices(journal));
    hub.InitSdk();
    m_engine->Scenes().Register("Other", [] { return std::make_unique<engine::Node>("Other"); });
    m_engine->Scenes().Load("Other");
    // Frames are stepped so that the scene change is carried out before the bridge is looked up.
    Step(2);
    EXPECT_EQ(m_engine->Scenes().Persistent("SdkBridge"), hub.Bridge());
    ASSERT_NE(hub.Bridge()->Find("DevConsole"), nullptr);
    m_engine.reset();
    EXPECT_EQ(hub.Bridge(), nullptr);
    EXPECT_EQ(SdkBridge::instance, nullptr);
}

TEST_F(SdkStartupTest, AResetHubStartsAgainLikeANewProcess) {
    Journal journal;
    SdkManager hub(RecordingServices(journal));
    hub.InitSdk();
    ASSERT_TRUE(PumpUntil([&] { return hub.IsCloudInited(); }));
    // The new service set writes to the same journal, so the entries of the first start remain and
    // the second start is judged by growth alone; the exact order is covered by the start-up test
    // above.
    hub.ResetForTesting(RecordingServices(journal));
    EXPECT_FALSE(hub.IsInited());
    EXPECT_FALSE(hub.IsCloudInited());
    // Lets the engine process the removal of the old bridge, so that the count of 1 after the next
    // InitSdk can only be the new one.
    Step(2);
    EXPECT_EQ(BridgeRoots(), 0);
    const std::size_t before = journal.Entries().size();
    hub.InitSdk();
    EXPECT_GT(journal.Entries().size(), before);
    EXPECT_EQ(BridgeRoots(), 1);
}

// --- The configuration text ---

TEST(SdkConfigTest, MissingOrDamagedTextGivesTheDefaultsWithOneLogLine) {
    // The expected result of the last case, member for member. That case also holds an unknown
    // key, which must be ignored without a warning.
    SdkConfig full;
    full.AdAppKey = "k";
    full.IsDebug = true;
    full.CloudDbEnabled = true;
    full.FcmTokenKey = "Key_fcm_token";
    SdkConfig lax;  // what a partly broken object still yields
    lax.WebHost = "https://w";
    struct Case {
        const char* label;
        std::optional<std::string> text;  // none: no file
        SdkConfig expected;
        std::vector<std::string> warnings;  // substrings, one line each
    };
    // Two fallbacks are told apart here. Text that is missing or is not a JSON object gives
    // Defaults(), while a readable object gives empty or false for what it lacks. In the
    // wrong-types case the number 5 and the text "yes" are each dropped with a warning, but
    // WebHost is still taken, which gives lax.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, SdkConfig::Defaults(), {"sdk_config missing"}},
        {"not JSON", "{\"AdAppKey\": \"k\",", SdkConfig::Defaults(), {"sdk_config damaged (not valid JSON"}},
        {"not an object", "[1, 2]", SdkConfig::Defaults(), {"sdk_config damaged (not a JSON object"}},
        {"empty object: every member empty or false", "{}", SdkConfig{}, {}},
        {"wrong member types read as empty or false",
         R"({"AdAppKey": 5, "IsDebug": "yes", "WebHost": "https://w"})", lax,
         {"AdAppKey is not a text", "IsDebug is not true or false"}},
        {"members copied", R"({"AdAppKey": "k", "IsDebug": true, "CloudDbEnabled": true, "FcmTokenKey": "Key_fcm_token",
           "Unknown": 1})",
         full, {}},
    };
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. This test has no
    // fixture and therefore sets up its own scratch folder and log file.
    std::string pattern = (fs::temp_directory_path() / "reel-cfg-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const fs::path log = dir / "log.txt";
    engine::Log::SetFile(log);
    engine::Log::SetStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path assets = dir / c.label;
        // The config folder is made even when the case has no text, so the "missing" case lacks
        // only the file itself.
        fs::create_directories(assets / "config");
        if (c.text) {
            ASSERT_TRUE(engine::WriteFileAtomic(assets / "config" / "sdk_config.json", *c.text));
        }
        // All cases share one log, so the size before the load marks where this case's lines
        // begin. The file may not exist until something has been logged, hence the 0.
        const auto before = fs::exists(log) ? fs::file_size(log) : 0;
        EXPECT_EQ(SdkConfig::Load(assets), c.expected);
        std::ifstream in(log);
        in.seekg(static_cast<std::streamoff>(before));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Stops the test on a different count, because the loop below indexes warnings by the line
        // number. Cases with no warnings thereby also check that nothing was logged.
        ASSERT_EQ(lines.size(), c.warnings.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(" W [SdkManager InitSdk] "), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find(c.warnings[i]), std::string::npos) << lines[i];
        }
    }
    engine::Log::SetStderr(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(SdkStartupTest, ADamagedConfigurationStartsTheHubOnTheDefaults) {
    WriteConfig("{\"AdAppKey\": ");
    Journal journal;
    SdkManager hub(RecordingServices(journal));
    hub.InitSdk();
    EXPECT_EQ(hub.Config(), SdkConfig::Defaults());
    EXPECT_TRUE(hub.CloudDbEnabled());
    EXPECT_TRUE(hub.CloudEventEnabled());
    EXPECT_FALSE(hub.CloudDataEnabled());
    // No keys: no ads, attribution or second analytics; the rest starts as usual.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"social Init", "cloud CheckAndFixDependencies"}));
    const auto lines = LogLines("SdkManager InitSdk");
    // The damaged text may be reported once only, even though the hub goes on to start with the
    // defaults.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 'W'; }), 1);
    // Without an ad key the ads were not started, so the request must be turned down through its
    // return value.
    EXPECT_FALSE(hub.ShowAdRewardVideo("props", [] {}, [] {}));
}

// --- Answers from service threads ---

TEST_F(SdkStartupTest, AnAnswerFromAServiceThreadRunsOnTheMainThreadAtTheNextFrame) {
    Journal journal;
    RecordingDeepLinks* links = nullptr;
    SdkManager hub([&](const TestAdStage& stage) {
        // Starts from the recording set and swaps three services: a cloud platform that answers on
        // a worker thread, analytics that write to a file the test can read, and a deep-link
        // service the test keeps hold of.
        ServiceSet s = RecordingServices(journal)(stage);
        s.cloudPlatform = std::make_unique<LocalCloudPlatform>(std::make_shared<ServiceWorker>());  // answers on its thread
        s.analytics = std::make_unique<LocalAnalytics>();
        auto recordingLinks = std::make_unique<RecordingDeepLinks>(journal);
        // Taken before the move: moving a unique_ptr hands over ownership but leaves the object at
        // the same address, so the pointer is good for as long as the hub keeps the service.
        links = recordingLinks.get();
        s.deepLinks = std::move(recordingLinks);
        return s;
    });
    json config = FullConfig();
    WriteConfig(config.dump());
    hub.InitSdk();

    // The worker answers while no frame runs: the answer waits in the engine's queue.
    engine::MainThreadQueue& queue = m_engine->MainThread();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (queue.Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue.Pending(), 1u);
    EXPECT_FALSE(hub.IsCloudInited());
    // Also the index of the first entry the next frame adds, since entries are only appended.
    const std::size_t before = journal.Entries().size();
    Step();
    EXPECT_TRUE(hub.IsCloudInited());
    {
        // Entries() gives no thread ids, so both vectors are read directly under the journal's own
        // lock. Calling Entries() inside this block would lock the same non-recursive mutex twice.
        std::lock_guard lock(journal.mutex);
        ASSERT_GT(journal.entries.size(), before);
        EXPECT_EQ(journal.entries[before], "messaging SetHandlers");
        for (std::size_t i = before; i < journal.entries.size(); ++i)
            EXPECT_EQ(journal.threads[i], std::this_thread::get_id()) << journal.entries[i];
    }

    // A deep link delivered on another thread: analysed and logged only at the next frame.
    ASSERT_TRUE(links && links->handler);
    // The join means the handler has returned before the file is checked, so an empty file shows
    // that the work was put off to a frame, not that the thread was slow.
    std::thread([&] {
        // The referrer value is decoded once: %3D becomes =, %26 becomes &, + becomes a space and
        // %2B becomes +, giving utm_source=news&utm_campaign=winter sale+. It is then split into
        // two parameters. A second decoding would turn the final + into a space, which the checks
        // below would catch.
        links->handler("https://reel.example/open?x=1&referrer=utm_source%3Dnews%26utm_campaign%3Dwinter+sale%2B");
    }).join();
    EXPECT_TRUE(JsonLines(kSecondAnalyticsFile).empty());
    Step();
    const auto lines = JsonLines(kSecondAnalyticsFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "custom:fb:dylink");
    EXPECT_EQ(lines[0]["params"], (json{{"utm_source", "news"}, {"utm_campaign", "winter sale+"}}));
    const auto dylink = LogLines("SdkManager OnDynamicLink");
    ASSERT_EQ(dylink.size(), 2u);
    EXPECT_EQ(dylink[1], "I paramStr=utm_source=news&utm_campaign=winter sale+");
}

// Delivers a link while no engine exists, then starts a new one. The late answer must neither run
// at once nor be picked up by the next engine's frames.
TEST_F(SdkStartupTest, AnAnswerAfterItsEngineEndedIsDropped) {
    Journal journal;
    RecordingDeepLinks* links = nullptr;
    SdkManager hub([&](const TestAdStage& stage) {
        ServiceSet s = RecordingServices(journal)(stage);
        s.analytics = std::make_unique<LocalAnalytics>();
        auto recordingLinks = std::make_unique<RecordingDeepLinks>(journal);
        links = recordingLinks.get();
        s.deepLinks = std::move(recordingLinks);
        return s;
    });
    hub.InitSdk();
    ASSERT_TRUE(PumpUntil([&] { return hub.IsCloudInited(); }));
    hub.LogEvent("login:open");
    // One event is logged normally first, so the unchanged count at the end means the link was
    // dropped and not that the analytics file was never written.
    ASSERT_EQ(JsonLines(kSecondAnalyticsFile).size(), 1u);
    m_engine.reset();
    std::thread([&] { links->handler("https://reel.example/open?referrer=a%3D1"); }).join();
    // Reuses the same data folder, so an event that ran late would be appended to the file already
    // counted.
    StartEngine();
    Step(3);
    EXPECT_EQ(JsonLines(kSecondAnalyticsFile).size(), 1u) << "the link's event never ran";
}

TEST_F(SdkStartupTest, NetworkFollowsTheWebClient) {
    SdkManager hub;
    EXPECT_TRUE(hub.NetworkAvailable());
    m_engine->Web().SetOffline(true);
    EXPECT_FALSE(hub.NetworkAvailable());
    // With no engine there is no web client to ask, and the hub must answer false instead of
    // reaching through a null engine. InitSdk is not needed for any of this.
    m_engine.reset();
    EXPECT_FALSE(hub.NetworkAvailable());
}

}  // namespace
}  // namespace reel::testing
