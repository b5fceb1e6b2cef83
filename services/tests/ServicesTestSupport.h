// Shared pieces of the services tests: a headless engine in a scratch folder, frame
// pumping, the log read back, and a recording stand-in for every service.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/scene/Engine.h"
#include "services/LocalServices.h"
#include "services/SdkManager.h"

namespace reel::testing {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// What the recording services were asked, in order, and on which thread.
struct Journal {
    // Appends to both vectors under one lock, so entries[i] and threads[i] describe the same call
    // even when services are called from several threads.
    void Add(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a test can compare it while another thread is still
    // adding.
    std::vector<std::string> Entries() {
        std::lock_guard lock(mutex);
        return entries;
    }
    // Guards both vectors. It is public so that a test can hold it while reading entries and
    // threads together.
    std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
};

// Like the other recorders it holds the journal by reference, so the journal must outlive the hub
// that owns the service; the tests declare the Journal before the SdkManager for that reason.
class RecordingAttribution : public AttributionService {
public:
    explicit RecordingAttribution(Journal& j) : m_j(j) {}
    void SetAppId(const std::string& appId) override { m_j.Add("attribution SetAppId " + appId); }
    void SetLogLevel(AttributionLogLevel level) override {
        m_j.Add(std::string("attribution SetLogLevel ") + (level == AttributionLogLevel::Trace ? "trace" : "other"));
    }
    void Start() override { m_j.Add("attribution Start"); }

private:
    Journal& m_j;
};

class RecordingSocial : public SocialNetwork {
public:
    explicit RecordingSocial(Journal& j) : m_j(j) {}
    // Both callbacks are dropped, so the social network stays uninitialised and start-up is seen
    // to go on without its answer.
    void Init(std::function<void(bool)>, std::function<void(bool)>) override { m_j.Add("social Init"); }
    bool IsInitialized() const override { return false; }
    void ActivateApp() override { m_j.Add("social ActivateApp"); }
    void LogAppEvent(const std::string& name, std::optional<double>, const AnalyticsParams&) override {
        m_j.Add("social LogAppEvent " + name);
    }
    bool IsLoggedIn() const override { return false; }
    void LogOut() override {}

private:
    Journal& m_j;
};

class RecordingAnalytics : public AnalyticsService {
public:
    explicit RecordingAnalytics(Journal& j) : m_j(j) {}
    void Start(const AnalyticsStartOptions& o) override {
        // Folds four options into one word: only when all of them are set does the entry end in
        // crash+verbose+messaging+location. If one is missing, the text differs and the journal
        // comparison fails.
        const bool all = o.crashReporting && o.logLevel == AnalyticsLogLevel::Verbose && o.inAppMessaging &&
                         o.locationReporting;
        m_j.Add("analytics Start " + o.key + (all ? " crash+verbose+messaging+location" : " (options missing)"));
    }
    void LogEvent(const std::string&, const TextParams&) override {}  // events are not start-up steps

private:
    Journal& m_j;
};

class RecordingAds : public AdService {
public:
    explicit RecordingAds(Journal& j) : m_j(j) {}
    void Init(const std::string& key, AdUnit unit) override {
        // Indexed by the enumerator's value, so the names must stay in the order of AdUnit, and a
        // new unit needs a name here before it is passed to Init.
        static const char* kUnits[] = {"RewardedVideo", "Interstitial", "Offerwall", "Banner"};
        m_j.Add("ads Init " + key + " " + kUnits[static_cast<int>(unit)]);
    }
    void ValidateIntegration() override { m_j.Add("ads ValidateIntegration"); }
    void SetAdaptersDebug(bool on) override { m_j.Add(std::string("ads SetAdaptersDebug ") + (on ? "on" : "off")); }
    void SetRewardedVideoHandlers(RewardedVideoHandlers) override { m_j.Add("ads SetRewardedVideoHandlers"); }
    void SetInterstitialHandlers(InterstitialHandlers) override { m_j.Add("ads SetInterstitialHandlers"); }
    void SetBannerHandlers(BannerHandlers) override { m_j.Add("ads SetBannerHandlers"); }
    // Together with IsInterstitialReady this reports that no advert is ready, so nothing can be
    // shown through this recorder by a caller that asks first.
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string&) override { m_j.Add("ads ShowRewardedVideo"); }
    void LoadInterstitial() override { m_j.Add("ads LoadInterstitial"); }
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadBanner(BannerSize, BannerPosition, const std::string& placement) override {
        m_j.Add("ads LoadBanner " + placement);
    }
    void DisplayBanner() override {}
    void HideBanner() override {}
    void OnApplicationPause(bool) override {}

private:
    Journal& m_j;
};

// Answers the dependency check from a thread of its own, as the platform does.
class RecordingCloudPlatform : public CloudPlatform {
public:
    RecordingCloudPlatform(Journal& j, DependencyStatus answer) : m_j(j), m_answer(answer) {}
    // Waits for the answering threads. Destroying a std::thread that is still joinable ends the
    // process, and joining also keeps a callback from running on after the platform is gone.
    ~RecordingCloudPlatform() override {
        for (auto& t : m_threads) t.join();
    }
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        // Recorded before the thread starts, so the request is in the journal ahead of whatever
        // the answer sets off.
        m_j.Add("cloud CheckAndFixDependencies");
        // The callback and the answer are captured by value, so the thread does not touch this
        // object's members.
        m_threads.emplace_back([done = std::move(done), answer = m_answer] { done(answer); });
    }

private:
    Journal& m_j;
    DependencyStatus m_answer;
    std::vector<std::thread> m_threads;
};

class RecordingMessaging : public PushMessaging {
public:
    explicit RecordingMessaging(Journal& j) : m_j(j) {}
    // The handlers are not kept, so no push message or token ever arrives from this recorder; only
    // the registration is noted.
    void SetHandlers(std::function<void(const PushMessage&)>, std::function<void(const std::string&)>) override {
        m_j.Add("messaging SetHandlers");
    }
    void ClearHandlers() override { m_j.Add("messaging ClearHandlers"); }
    void RequestPermission(std::function<void()>) override { m_j.Add("messaging RequestPermission"); }

private:
    Journal& m_j;
};

class RecordingAuth : public CloudAuth {
public:
    explicit RecordingAuth(Journal& j) : m_j(j) {}
    void SetHandlers(std::function<void(const std::optional<CloudUser>&)>, std::function<void()>) override {
        m_j.Add("auth SetHandlers");
    }
    void ClearHandlers() override { m_j.Add("auth ClearHandlers"); }
    // The result callback is dropped, so sign-in stays unanswered and the journal ends with the
    // start-up requests themselves, without steps that would follow a sign-in.
    void SignInAnonymously(std::function<void(const SignInResult&)>) override { m_j.Add("auth SignInAnonymously"); }

private:
    Journal& m_j;
};

class RecordingRemoteConfig : public RemoteConfigService {
public:
    explicit RecordingRemoteConfig(Journal& j) : m_j(j) {}
    void SetDefaults(const RemoteConfigDefaults& d) override {
        // Records how many defaults were passed, not their content; the map itself is copied into
        // the public field for tests that need the values.
        m_j.Add("remoteConfig SetDefaults " + std::to_string(d.size()));
        defaults = d;
    }
    // The fetch does not complete, as its callback is discarded. Tests that need a finished fetch
    // use a hub with its own services instead.
    void FetchAndActivate(std::function<void(TaskOutcome, const std::string&)>) override {
        m_j.Add("remoteConfig FetchAndActivate");
    }
    std::string GetString(const std::string&) const override { return {}; }
    bool GetBool(const std::string&) const override { return false; }
    FetchInfo Info() const override { return {}; }
    RemoteConfigDefaults defaults;

private:
    Journal& m_j;
};

// Keeps the handler so a test can deliver a link from any thread.
class RecordingDeepLinks : public DeepLinkService {
public:
    explicit RecordingDeepLinks(Journal& j) : m_j(j) {}
    // Noted in the journal first, then stored. The handler runs on whichever thread calls it,
    // which is how a test imitates a link arriving from a service thread.
    void SetHandler(std::function<void(const std::string&)> onLink) override {
        m_j.Add("deepLinks SetHandler");
        handler = std::move(onLink);
    }
    // Leaves no journal entry, unlike ClearHandlers of messaging and auth, and makes the field
    // test as false.
    void ClearHandler() override { handler = nullptr; }
    std::function<void(const std::string&)> handler;

private:
    Journal& m_j;
};

// Takes no journal: events sent here are dropped, so they cannot disturb the start-up order the
// tests compare.
class RecordingCloudAnalytics : public CloudAnalytics {
public:
    void LogEvent(const std::string&, const TextParams&) override {}
};

// Every service recorded; the cloud check answers `answer`.
inline SdkManager::ServiceFactory RecordingServices(Journal& j, DependencyStatus answer = DependencyStatus::Available) {
    // The journal is captured by reference and the answer by value. Each call builds a new set, so
    // one factory serves one hub start, while two factories may share a journal, as the reset test
    // does. The advert stage is not used.
    return [&j, answer](const TestAdStage&) {
        ServiceSet s;
        s.attribution = std::make_unique<RecordingAttribution>(j);
        s.social = std::make_unique<RecordingSocial>(j);
        s.analytics = std::make_unique<RecordingAnalytics>(j);
        s.ads = std::make_unique<RecordingAds>(j);
        s.cloudPlatform = std::make_unique<RecordingCloudPlatform>(j, answer);
        s.messaging = std::make_unique<RecordingMessaging>(j);
        s.auth = std::make_unique<RecordingAuth>(j);
        s.remoteConfig = std::make_unique<RecordingRemoteConfig>(j);
        s.deepLinks = std::make_unique<RecordingDeepLinks>(j);
        s.cloudAnalytics = std::make_unique<RecordingCloudAnalytics>();
        return s;
    };
}

// The packaged configuration the tests start from: every key set.
inline json FullConfig() {
    // The list of pairs with text keys becomes a JSON object, and each call returns a fresh one,
    // so a test can change a member and write it with WriteConfig without affecting others.
    return {{"AdAppKey", "ads-key"},
            {"AnalyticsKey", "analytics-key"},
            {"IsDebug", false},
            {"WebHost", "https://share.example"},
            {"DefaultShareLink", "https://share.example/s"},
            {"AttributionAppId", "attribution-id"},
            {"DefaultMoreGames", ""},
            {"CloudDbEnabled", true},
            {"CloudEventEnabled", true},
            {"CloudDataEnabled", false},
            {"AppTxt", "reel"},
            {"FcmTokenKey", "Key_fcm_token"}};
}

// A headless engine in a scratch folder, its log at debug level in "<data>/reelquiz.log".
class EngineFixture : public ::testing::Test {
protected:
    // The order matters: folders first, then the configuration file, then the log settings, and
    // the engine last, so that it starts with its files in place and its first lines are logged at
    // debug level.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "reel-svc-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        m_data = m_root / "data";
        m_assets = m_root / "assets";
        fs::create_directories(m_assets / "config");
        WriteConfig(FullConfig().dump());
        // The log level is shared by the whole process, so it is saved here and put back in
        // TearDown for the tests that follow.
        m_oldLevel = engine::Log::Level();
        engine::Log::SetLevel(engine::LogLevel::Debug);
        engine::Log::SetStderr(false);
        StartEngine();
        // The game hands in its text table; these are the words the adverts ask for.
        SdkManager::Instance().SetTextLookup([](std::string_view key) -> std::string {
            if (key == "video_1") return "Test advert";
            if (key == "video_4") return "Test banner";
            // Any other key comes back unchanged, so a text the tests do not expect shows up as
            // its key.
            return std::string(key);
        });
    }
    void TearDown() override {
        // The engine goes first, before the text lookup is removed and its data folder is deleted.
        // It may already be null when a test ended it early, and reset() is then harmless.
        m_engine.reset();
        SdkManager::Instance().SetTextLookup({});
        engine::Log::SetStderr(true);
        engine::Log::SetLevel(m_oldLevel);
        std::error_code ec;
        // The error_code form reports a failed deletion through ec instead of throwing, so cleanup
        // cannot fail a test.
        fs::remove_all(m_root, ec);
    }

    void StartEngine(bool offline = false) {
        // Ends the running engine before the next is created, so two do not exist at once. Calling
        // this again keeps m_data unless the test changed it, and files written earlier are then
        // still there.
        m_engine.reset();
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.dataDir = m_data;
        options.assetsDir = m_assets;
        options.offline = offline;
        // A fixed start time keeps results from depending on the day the tests are run.
        options.now = engine::ParseLocalIso("2026-12-23T08:30:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
    }

    void WriteConfig(const std::string& text) {
        // Written under the assets folder, which the engine is given at start. A hub sees the text
        // only if it is written before its InitSdk.
        ASSERT_TRUE(engine::WriteFileAtomic(m_assets / "config" / "sdk_config.json", text));
    }

    void Step(int frames = 1) {
        // Advances the engine by a sixtieth of a second per frame, without waiting in real time.
        // m_engine must not be null.
        for (int i = 0; i < frames; ++i) m_engine->Step(1.0 / 60);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.33 seconds is 19.8 frames, and
    // 20.3 is cut to 20, where the plain cast would give 19.
    void RunSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    // Steps frames (a millisecond apart, for answers from other threads) until done holds.
    template <class Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = 10s) {
        // The limit is real time, not engine time, because the answers come from real threads. The
        // condition is tested before the first frame, so one that already holds steps nothing.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Log lines written so far whose tag is `tag`, as "L message" (L the level letter).
    std::vector<std::string> LogLines(const std::string& tag) const {
        std::vector<std::string> lines;
        std::ifstream in(m_data / "reelquiz.log");
        // The brackets and spaces make the whole tag match, so "SdkManager Init" does not pick up
        // lines tagged "SdkManager InitSdk".
        const std::string marker = " [" + tag + "] ";
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(marker);
            // The level letter stands right before the marker, so a match too close to the start
            // of the line has no room for it and is skipped.
            if (at == std::string::npos || at < 2) continue;
            // For a line ending in "D [SdkManager InitSdk] ads started", the marker begins at the
            // space after D, so the character before it is the letter and the text past the marker
            // is the message: "D ads started".
            lines.push_back(line.substr(at - 1, 1) + " " + line.substr(at + marker.size()));
        }
        return lines;
    }
    std::vector<json> JsonLines(const char* file) const {
        std::vector<json> lines;
        std::ifstream in(m_data / file);
        // Each line is a JSON value of its own. A file that does not exist yet gives an empty
        // list, while a line that is not valid JSON throws and fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    fs::path m_root, m_data, m_assets;
    // Owned here so that a test can reset it to end the engine in mid-test; StartEngine fills it
    // again.
    std::unique_ptr<engine::Engine> m_engine;
    engine::LogLevel m_oldLevel = engine::LogLevel::Info;
};

}  // namespace reel::testing
