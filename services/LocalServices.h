#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/tween/Routines.h"
#include "services/ServiceSet.h"
#include "services/ServiceWorker.h"
#include "services/TestAdStage.h"

namespace reel {

// The local stand-ins of the desktop build. They answer like the services they stand
// for (same callbacks, same order, same failures) without leaving the machine:
// analytics become JSON lines in the data folder, the cloud answers from a worker
// thread and fails as it would with no network while the engine's web client is
// offline.

// One file per analytics service in the data folder, one JSON object a line:
// social {"event","valueToSum"?,"params" (values as given),"time"},
// second {"event","params" (text),"time"}, cloud {"event" (":" as "_"),"params" (text),"time"}.
inline constexpr const char* kSocialEventsFile = "analytics-social.jsonl";
inline constexpr const char* kSecondAnalyticsFile = "analytics-second.jsonl";
inline constexpr const char* kCloudAnalyticsFile = "analytics-cloud.jsonl";
// The stand-in cloud account (anonymous user id, push token) in the data folder.
inline constexpr const char* kCloudAccountFile = "cloud-account.json";

ServiceSet MakeLocalServices(const TestAdStage& stage);

class LocalAttribution : public AttributionService {
public:
    void SetAppId(const std::string& appId) override { m_appId = appId; }
    void SetLogLevel(AttributionLogLevel level) override { m_level = level; }
    void Start() override;

private:
    std::string m_appId;
    AttributionLogLevel m_level = AttributionLogLevel::Off;
};

// Initialises on the next frame; no login on the desktop.
class LocalSocialNetwork : public SocialNetwork {
public:
    void Init(std::function<void(bool ok)> initDone, std::function<void(bool gameShown)> coverChanged) override;
    bool IsInitialized() const override { return m_initialized; }
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const AnalyticsParams& params) override;
    bool IsLoggedIn() const override { return false; }
    void LogOut() override {}
    void Update(double dt) override { m_routines.Update(dt); }

private:
    bool m_initialized = false;
    bool m_initStarted = false;
    std::function<void(bool)> m_coverChanged;  // never called: nothing covers the game here
    engine::Routines m_routines;
};

// Records events only once started, as an unstarted analytics library drops them.
class LocalAnalytics : public AnalyticsService {
public:
    void Start(const AnalyticsStartOptions& options) override;
    void LogEvent(const std::string& name, const TextParams& params) override;

private:
    bool m_started = false;
    bool m_droppedLogged = false;
};

class LocalCloudPlatform : public CloudPlatform {
public:
    explicit LocalCloudPlatform(std::shared_ptr<ServiceWorker> worker) : m_worker(std::move(worker)) {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;

private:
    std::shared_ptr<ServiceWorker> m_worker;
};

// Hands out one registration token per installation (kept in the account file) once
// handlers are set and the network is up; no messages arrive on the desktop.
class LocalPushMessaging : public PushMessaging {
public:
    explicit LocalPushMessaging(std::shared_ptr<ServiceWorker> worker) : m_worker(std::move(worker)) {}
    void SetHandlers(std::function<void(const PushMessage&)> onMessage,
                     std::function<void(const std::string& token)> onToken) override;
    void ClearHandlers() override;
    void RequestPermission(std::function<void()> done) override;

private:
    std::shared_ptr<ServiceWorker> m_worker;
    // Shared with tasks in flight, which outlive a cleared handler.
    struct Handlers {
        std::mutex mutex;
        std::function<void(const PushMessage&)> onMessage;  // never called: no messages here
        std::function<void(const std::string&)> onToken;
    };
    std::shared_ptr<Handlers> m_handlers = std::make_shared<Handlers>();
};

// Anonymous sign-in with one user id per installation (kept in the account file);
// fails with a network error while offline.
class LocalCloudAuth : public CloudAuth {
public:
    explicit LocalCloudAuth(std::shared_ptr<ServiceWorker> worker) : m_worker(std::move(worker)) {}
    void SetHandlers(std::function<void(const std::optional<CloudUser>&)> stateChanged,
                     std::function<void()> idTokenChanged) override;
    void ClearHandlers() override;
    void SignInAnonymously(std::function<void(const SignInResult&)> done) override;

private:
    std::shared_ptr<ServiceWorker> m_worker;
    // Shared with tasks in flight, which outlive a cleared handler.
    struct Handlers {
        std::mutex mutex;
        std::function<void(const std::optional<CloudUser>&)> stateChanged;
        std::function<void()> idTokenChanged;
    };
    std::shared_ptr<Handlers> m_handlers = std::make_shared<Handlers>();
};

// No server to ask: a fetch succeeds with no new values while online (so the defaults
// stay active) and fails while offline.
class LocalRemoteConfig : public RemoteConfigService {
public:
    explicit LocalRemoteConfig(std::shared_ptr<ServiceWorker> worker) : m_worker(std::move(worker)) {}
    void SetDefaults(const RemoteConfigDefaults& defaults) override;
    void FetchAndActivate(std::function<void(TaskOutcome, const std::string& error)> done) override;
    std::string GetString(const std::string& key) const override;
    bool GetBool(const std::string& key) const override;
    FetchInfo Info() const override;

private:
    std::shared_ptr<ServiceWorker> m_worker;
    struct Shared {
        mutable std::mutex mutex;
        RemoteConfigDefaults defaults;
        FetchInfo info;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// The desktop's links come on the command line ("reelquiz://..."): the one the game
// was started with waits until a handler is set.
class LocalDeepLinks : public DeepLinkService {
public:
    void SetHandler(std::function<void(const std::string& url)> onLink) override;
    void ClearHandler() override { m_onLink = nullptr; }
    void OpenedWith(const std::string& url) override;

private:
    std::function<void(const std::string&)> m_onLink;
    std::optional<std::string> m_pending;
};

class LocalCloudAnalytics : public CloudAnalytics {
public:
    void LogEvent(const std::string& name, const TextParams& params) override;
};

// The text form of a remote value: "true"/"false", decimal digits, or the text.
std::string RemoteValueText(const RemoteValue& value);

}  // namespace reel
