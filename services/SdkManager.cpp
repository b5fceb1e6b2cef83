/*
 * Joins the game to its outside services through one hub: sign-in, player records, remote
 * configuration, analytics, sharing and ads. InitSdk makes the bridge, applies the packaged
 * configuration, starts the services that have their keys and ends by asking for the cloud
 * dependency check; OnCloudDependencies carries on from that answer with sign-in and the remote
 * fetch. Cloud answers return through PostToMain, which runs them on the main thread and drops
 * them once the hub they were meant for has been reset or has ended. The shared state is m_state,
 * whose cloud switches come from the packaged configuration first and from the remote one after a
 * completed fetch. Sign-in and fetch may end in either order, so the player record is stamped by
 * whichever comes second.
 */
#include "services/SdkManager.h"

#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "services/AppUpdate.h"
#include "services/DeepLink.h"
#include "services/SdkBridge.h"
#include "services/VersionNumber.h"
#include "services/ServerServices.h"
#include "services/ShareLink.h"

namespace reel {

namespace {

constexpr const char* kTag = "SdkManager";
constexpr const char* kInitTag = "SdkManager InitSdk";

// Gives the event name the form used for the cloud analytics: "custom:fb:dylink" becomes
// "custom_fb_dylink". The other two analytics receivers get the name with its colons.
std::string Underscored(std::string name) {
    for (char& c : name)
        if (c == ':') c = '_';
    return name;
}

// LogEvent needs this because the social network takes typed values while the other two analytics
// services take texts.
TextParams TextForm(const AnalyticsParams& params) {
    TextParams text;
    for (const auto& [key, value] : params) text[key] = AnalyticsText(value);
    return text;
}

// The name of the system's first preferred language, as the login report wants it.
std::string SystemLanguageName() {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"fr", "French"},  {"de", "German"},   {"es", "Spanish"}, {"pt", "Portuguese"},
        {"it", "Italian"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"},  {"zh", "Chinese"},
    };
    std::string code;
    // SDL returns one allocated block that the caller frees, closed by an entry whose language is
    // null. That is why the first entry's language is tested before it is copied, and why the copy
    // is made before SDL_free.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    // A code outside the table is passed on as it is, so "nl" is reported as "nl"; with no
    // preferred language at all the answer is "Unknown".
    for (const auto& [c, name] : kNames)
        if (code == c) return name;
    return code.empty() ? "Unknown" : code;
}

// Text from outside (a pushed message) as one bounded log line: control characters
// are written as escapes, so a message cannot forge lines of its own.
std::string LogSafe(std::string_view text) {
    // The limit counts bytes read, not written. A control byte can grow to four characters, so
    // 1000 of them give a line of 4000 plus the three dots.
    constexpr std::size_t kMaxLogged = 1000;
    std::string out;
    for (const char c : text.substr(0, kMaxLogged)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for values
        // below 0x20. As unsigned they go through unchanged, so UTF-8 text stays readable, while a
        // tab becomes \x09.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else out += c;
    }
    if (text.size() > kMaxLogged) out += "...";
    return out;
}

std::string HostName() {
    // The zeroed buffer and the length one short of it keep a terminating zero at the end, because
    // gethostname need not write one when it cuts a long name.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    return name;
}

}  // namespace

// A text passes through unchanged and a number is written without regard to the locale: 3 gives
// "3", 0.5 gives "0.5" and 2.0 gives "2".
std::string AnalyticsText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) return v;
            else {
                // Shortest text that reads back as the same number; whole doubles have no ".0".
                char buf[32];
                // The shortest form of a double takes at most 24 characters and a 64-bit integer
                // at most 20, so 32 bytes hold either and the error code needs no test.
                const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
                return std::string(buf, end);
            }
        },
        value);
}

// --- Life of the hub ---

SdkManager& SdkManager::Instance() {
    // Created on first use and kept for the process; all callers are on the main thread.
    static SdkManager hub;
    return hub;
}

// The factory is handed m_stage, so that member has to be constructed before m_services. Members
// are built in the order of their declaration in the class, whatever this list says.
SdkManager::SdkManager(ServiceFactory makeServices) : m_services(makeServices(m_stage)) {
    if (!m_services.Complete()) engine::LogError(kTag, "service set incomplete; missing services are skipped");
}

SdkManager::~SdkManager() {
    // The bridge's pointer to the hub is cleared before its destruction is asked for, so it holds
    // no pointer to a hub that is already ending.
    if (m_bridge) {
        m_bridge->ForgetHub();
        m_bridge->Destroy();
    }
    // Services first: their threads are joined while the hand-off still exists.
    m_reports.reset();
    // m_reports was built on *m_services.reports, so it has to be gone before the set that owns
    // that service is emptied.
    m_services = ServiceSet{};
    m_handOff.Detach();
}

// Brings the hub back to its state before InitSdk, with another set of services. The reports go
// before the services they use, and the new set is made last, when nothing of the old run is left
// in m_state.
void SdkManager::ResetForTesting(ServiceFactory makeServices) {
    m_reports.reset();
    m_services = ServiceSet{};
    if (m_bridge) {
        m_bridge->ForgetHub();
        m_bridge->Destroy();
        m_bridge = nullptr;
    }
    m_handOff.Detach();
    // Replacing the token expires the weak pointers held by earlier requests. An answer that was
    // already queued before the reset then finds its token expired and does not touch the fresh
    // State.
    m_life = std::make_shared<int>(0);
    m_state = State{};
    m_services = makeServices(m_stage);
}

void SdkManager::OnBridgeGone(SdkBridge* bridge) {
    // A bridge that is no longer the current one is ignored; otherwise its late end would detach
    // the hand-off that a newer bridge depends on.
    if (m_bridge != bridge) return;
    m_bridge = nullptr;
    // The engine that runs the answers ends with its bridge.
    m_handOff.Detach();
}

// Runs fn later on the main thread. The token is tested when fn's turn comes, not when it is
// posted, because the hub can be reset while the answer waits in the queue. With the hand-off
// detached, fn is dropped and its callbacks are not run.
void SdkManager::PostToMain(const std::weak_ptr<int>& life, std::function<void()> fn) {
    const bool posted = m_handOff.Post([life, fn = std::move(fn)] {
        if (!life.expired()) fn();
    });
    if (!posted) engine::LogDebug(kTag, "an answer from a service thread arrived with no engine running; dropped");
}

void SdkManager::Update(double dt) {
    m_services.Update(dt);
    // The pause between interstitials advances only here, by the dt passed in, so it stands still
    // while no Update calls arrive.
    m_state.coolDown.Advance(dt);
}

bool SdkManager::NetworkAvailable() const {
    // Without an engine there is no web client to ask, and the answer is no.
    return engine::Engine::HasInstance() && !engine::Engine::Instance().Web().Offline();
}

void SdkManager::OnApplicationPause(bool isPaused) {
    if (m_services.ads) m_services.ads->OnApplicationPause(isPaused);
}

// --- Start-up ---

void SdkManager::InitSdk(RemoteConfigDefaults defaultRemoteCfg) {
    // There is one attempt per State. The flag is set before the engine and the services are
    // checked, so a call that starts nothing also counts: later calls return here, and
    // UseCloudServer refuses to switch from then on.
    if (m_state.isInited) return;
    m_state.isInited = true;
    m_state.isDebug = false;
    if (!engine::Engine::HasInstance() || !m_services.Complete()) {
        engine::LogError(kInitTag, "no engine or services; nothing started");
        return;
    }
    auto& engine = engine::Engine::Instance();

    // This has to precede the start of the services, because it attaches the hand-off. PostToMain
    // would drop an answer that came before it.
    CreateBridge();
    engine::LogDebug(kInitTag, "bridge object SdkBridge created");

    m_state.resUpdate.Clear();
    m_state.updPath = engine.CacheDir();
    // With an error code the call does not throw, and a folder that already exists is no error. A
    // failure costs one warning and start-up continues.
    std::error_code ec;
    std::filesystem::create_directories(m_state.updPath, ec);
    if (ec) engine::LogWarning(kInitTag, "cannot create " + m_state.updPath.string() + ": " + ec.message());
    m_state.defaultRemoteConfig = std::move(defaultRemoteCfg);
    engine::LogDebug(kInitTag, "update folder " + m_state.updPath.string());

    // The keys tested below and the cloud switches are read from m_state, so the configuration has
    // to be applied before any service is started.
    ApplyConfig(SdkConfig::Load(engine.AssetsDir()));
    engine::LogDebug(kInitTag, std::string("configuration read: debug ") + (m_state.isDebug ? "on" : "off") +
                                   ", cloud database " + (m_state.cloudDbEnabled ? "on" : "off") +
                                   ", cloud analytics " + (m_state.cloudEventEnabled ? "on" : "off") +
                                   ", cloud saving " + (m_state.cloudDataEnabled ? "on" : "off"));

    const SdkConfig& config = m_state.config;
    // An empty identifier or key keeps its service from being started; the same pattern follows
    // for analytics and ads. The identifier and log level are set before Start.
    if (!config.AttributionAppId.empty()) {
        m_services.attribution->SetAppId(config.AttributionAppId);
        m_services.attribution->SetLogLevel(AttributionLogLevel::Trace);
        m_services.attribution->Start();
        engine::LogDebug(kInitTag, "attribution started");
    } else {
        engine::LogDebug(kInitTag, "no attribution app id; attribution not started");
    }

    // This start depends on no key in the configuration, unlike attribution, the second analytics
    // service and ads.
    InitFacebook();
    engine::LogDebug(kInitTag, "social network starting");

    if (!config.AnalyticsKey.empty()) {
        AnalyticsStartOptions options;
        options.key = config.AnalyticsKey;
        options.crashReporting = true;
        options.logLevel = AnalyticsLogLevel::Verbose;
        options.inAppMessaging = true;
        options.locationReporting = true;
        m_services.analytics->Start(options);
        engine::LogDebug(kInitTag, "second analytics service started");
    } else {
        engine::LogDebug(kInitTag, "no analytics key; second analytics service not started");
    }

    if (!config.AdAppKey.empty()) {
        InitAdSDK();
        engine::LogDebug(kInitTag, "ads started");
    } else {
        engine::LogDebug(kInitTag, "no ad app key; ads not started");
    }

    // This only sends the request. InitSdk returns with isCloudInited still false, and calls that
    // need the cloud give their empty answers until OnCloudDependencies has run.
    StartCloud();
}

void SdkManager::CreateBridge() {
    auto& engine = engine::Engine::Instance();
    m_bridge = engine.Scenes().AddPersistent<SdkBridge>(this);
    // From here on PostToMain can deliver. OnBridgeGone, ResetForTesting and the destructor detach
    // the hand-off again.
    m_handOff.Attach(engine.MainThread());
}

// The values are copied out of the configuration because some of them change later: FetchComplete
// overwrites the three cloud switches in m_state, while m_state.config keeps what was packaged.
void SdkManager::ApplyConfig(const SdkConfig& config) {
    m_state.config = config;
    m_state.isDebug = config.IsDebug;
    if (m_bridge) m_bridge->SetIsDebug(config.IsDebug);
    m_state.webCfgUrl = config.WebHost;
    m_state.defaultShareLink = config.DefaultShareLink;
    m_state.defaultMoreGames = config.DefaultMoreGames;
    m_state.appTxt = config.AppTxt;
    m_state.cloudDbEnabled = config.CloudDbEnabled;
    m_state.cloudEventEnabled = config.CloudEventEnabled;
    m_state.cloudDataEnabled = config.CloudDataEnabled;
}

// Activation has to wait for initialisation. If that is already done, the app is activated at
// once; otherwise the callback of Init does it, and a failed Init leaves it undone.
void SdkManager::InitFacebook() {
    SocialNetwork& social = *m_services.social;
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // These callbacks use the hub and the engine directly instead of going through PostToMain, so
    // they have to be called on the main thread.
    social.Init(
        [this](bool ok) {
            if (ok) m_services.social->ActivateApp();
            else engine::LogError("SdkManager InitFacebook", "the social network failed to initialise");
        },
        [](bool gameShown) {
            // The network's own screens cover the game: hold its animations meanwhile.
            if (engine::Engine::HasInstance()) engine::Engine::Instance().Tweens().SetTimeScale(gameShown ? 1.0f : 0.0f);
        });
}

void SdkManager::StartCloud() {
    engine::LogDebug(kInitTag, "cloud dependency check requested");
    // The life token is taken with the request, not when the answer comes. A reset in between
    // therefore expires it, and the answer cannot switch on the cloud in the new State.
    m_services.cloudPlatform->CheckAndFixDependencies([this, life = Life()](DependencyStatus status) {
        PostToMain(life, [this, status] { OnCloudDependencies(status); });
    });
}

void SdkManager::OnCloudDependencies(DependencyStatus status) {
    // Leaving here keeps isCloudInited false, so Database() stays null, remote values read as
    // empty or false, and no sign-in is tried.
    if (status != DependencyStatus::Available) {
        engine::LogError(kInitTag, "cloud dependencies not available (" + std::string(DependencyStatusName(status)) +
                                       "); the cloud stays off for this run");
        return;
    }
    engine::LogDebug(kInitTag, "cloud dependency check passed");
    // The flag has to be set before the calls below: SignInAnonymously and InitializeRemoteConfig
    // both return at once while it is false.
    m_state.isCloudInited = true;
    const auto life = Life();

    m_services.messaging->SetHandlers(
        [this, life](const PushMessage& message) { PostToMain(life, [this, message] { OnMessageReceived(message); }); },
        [this, life](const std::string& token) { PostToMain(life, [this, token] { OnTokenReceived(token); }); });
    m_services.messaging->RequestPermission([this, life] {
        PostToMain(life, [] { engine::LogDebug("SdkManager RequestPermission", "notification permission request ended"); });
    });
    engine::LogDebug(kInitTag, "push message handlers registered");

    // The handlers are in place before SignInAnonymously is called, so a user change caused by
    // that sign-in reaches AuthStateChanged.
    m_services.auth->SetHandlers(
        [this, life](const std::optional<CloudUser>& user) {
            PostToMain(life, [this, user] { AuthStateChanged(user); });
        },
        [] { /* identity-token changes need nothing */ });
    engine::LogDebug(kInitTag, "sign-in handlers registered");

    SignInAnonymously();
    engine::LogDebug(kInitTag, "anonymous sign-in requested");

    // The fetch is requested without waiting for the sign-in. SignInSuccess and FetchComplete
    // therefore cope with either order through configFetchEnded and stampPending.
    InitializeRemoteConfig();
    engine::LogDebug(kInitTag, "remote configuration fetch requested");

    // By now isCloudInited is set, so the event that OnDynamicLink logs can reach the cloud
    // analytics as well, if their switch is on.
    m_services.deepLinks->SetHandler(
        [this, life](const std::string& url) { PostToMain(life, [this, url] { OnDynamicLink(url); }); });
    engine::LogDebug(kInitTag, "deep-link handler registered");
}

void SdkManager::Destroy() {
    // Sign-in and message handlers are registered only after the dependency check has passed, so
    // they are cleared under the same flag. The services themselves stay in place, and resUpdate
    // is cleared in either case.
    if (m_state.isCloudInited) {
        m_services.auth->ClearHandlers();
        m_services.messaging->ClearHandlers();
    }
    m_state.resUpdate.Clear();
}

// --- Cloud handlers ---

void SdkManager::OnMessageReceived(const PushMessage& message) {
    constexpr const char* tag = "SdkManager OnMessageReceived";
    // Title, body and channel are printed only for a message that carries a notification; one with
    // data alone gives just its sender, link and pairs. The message is logged and changes no
    // state.
    if (message.hasNotification) {
        engine::LogInfo(tag, "title: " + LogSafe(message.title));
        engine::LogInfo(tag, "body: " + LogSafe(message.body));
        if (!message.channelId.empty()) engine::LogInfo(tag, "android channel_id: " + LogSafe(message.channelId));
    }
    if (!message.from.empty()) engine::LogInfo(tag, "from: " + LogSafe(message.from));
    if (!message.link.empty()) engine::LogInfo(tag, "link: " + LogSafe(message.link));
    for (const auto& [key, value] : message.data) engine::LogInfo(tag, "data: " + LogSafe(key) + ": " + LogSafe(value));
}

void SdkManager::OnTokenReceived(const std::string& token) {
    engine::LogInfo("SdkManager OnTokenReceived", "received a registration token");
    // The token is kept in memory even when it cannot be stored, because StampRecord writes it
    // into a newly created player record.
    m_state.fcmToken = token;
    const std::string& key = m_state.config.FcmTokenKey;
    if (key.empty()) {
        // The warning appears once per State, however often a new token arrives.
        if (!m_state.tokenKeyWarned)
            engine::LogWarning("SdkManager OnTokenReceived", "sdk_config has no FcmTokenKey; the token is not kept");
        m_state.tokenKeyWarned = true;
        return;
    }
    auto& store = engine::Engine::Instance().Store();
    // The stored copy outlives the run. StampRecord falls back on it when an existing player
    // record has no token.
    store.SetString(key, token);
    store.Commit();
}

void SdkManager::OnDynamicLink(const std::string& url) {
    constexpr const char* tag = "SdkManager OnDynamicLink";
    engine::LogInfo(tag, "Received dynamic link " + url);
    const std::optional<LinkReferrer> referrer = ParseReferrer(url);
    // A link without a referrer ends here, with its log line and no analytics event.
    if (!referrer) return;
    engine::LogInfo(tag, "paramStr=" + referrer->paramStr);
    LogEvent("custom:fb:dylink", referrer->fields);
}

void SdkManager::AuthStateChanged(const std::optional<CloudUser>& user) {
    // A change to "no user" leaves m_state.uid as it was, so events and record paths go on using
    // the last known user.
    if (!user) return;
    engine::LogDebug("SdkManager AuthStateChanged", "signed in as " + user->uid);
    m_state.uid = user->uid;
}

// Asks for a user without credentials. Only a completed answer goes on to SignInSuccess; a
// cancelled or failed one is logged, is not repeated here and leaves m_state.uid alone.
void SdkManager::SignInAnonymously() {
    if (!m_state.isCloudInited) return;
    m_services.auth->SignInAnonymously([this, life = Life()](const SignInResult& result) {
        PostToMain(life, [this, result] {
            constexpr const char* tag = "SdkManager SignInAnonymously";
            switch (result.outcome) {
                case TaskOutcome::Cancelled: engine::LogError(tag, "sign-in was cancelled"); return;
                case TaskOutcome::Faulted: engine::LogError(tag, "sign-in failed: " + result.error); return;
                case TaskOutcome::Completed: break;
            }
            engine::LogInfo(tag, "signed in: '" + result.user.displayName + "' (" + result.user.uid + ")");
            SignInSuccess(result.user);
        });
    });
}

void SdkManager::SignInSuccess(const CloudUser& user) {
    // The uid has to be set first: the readiness test given to ReportDelivery asks for it, so the
    // flush below would otherwise find the player not signed in. The login event carries it too.
    m_state.uid = user.uid;
    // Reports made while the server was out of reach (this run or an earlier one).
    if (ReportDelivery* reports = Reports()) reports->Flush();
    const std::int64_t t = GetCurTimeStamp();
    // This uses the switch as it stands now: the packaged value, or the remote one if the fetch
    // has already completed.
    if (m_state.cloudEventEnabled) {
        const std::string platform = SDL_GetPlatform();
        const std::string language = SystemLanguageName();
        LogEvent("login", {{"appVersion", m_appInfo.version},
                           {"appID", m_appInfo.identifier},
                           {"deviceName", HostName()},
                           {"deviceModel", platform + " desktop"},
                           {"deviceType", std::string("Desktop")},
                           {"deviceID", std::string("unknown")},
                           {"deviceOS", platform},
                           {"country", language},
                           {"deviceLanguage", language},
                           {"uid", m_state.uid},
                           {"appPlatform", platform},
                           {"loginTime", t},
                           {"androidID", GetAndroidID()}});
    }
    // Without a database service no stamp is made and none is left pending.
    if (!m_services.database) {
        if (m_state.cloudDbEnabled && m_state.cloudDataEnabled)
            engine::LogDebug("SdkManager SignInSuccess", "no cloud database on the desktop; the player record is not stamped");
        return;
    }
    // The remote switches may still turn saving on or off: stamp once they are known.
    if (m_state.configFetchEnded || !m_state.isCloudInited) StampRecord();
    else m_state.stampPending = true;
}

// Runs from SignInSuccess if the fetch has already ended, otherwise from FetchComplete. Example:
// sign-in ends first and sets stampPending, then the fetch ends and calls this once; clearing the
// flag at the top keeps the stamp from being repeated.
void SdkManager::StampRecord() {
    m_state.stampPending = false;
    CloudDatabase* db = Database();
    // The switches are looked at here rather than at sign-in, so a fetched APP_CFG_DATA_SAVE of
    // false stops the stamp before anything is read.
    if (!db || !m_state.cloudDataEnabled || m_state.uid.empty()) return;
    const std::string path = "uc_users/" + m_state.uid;
    const std::int64_t t = GetCurTimeStamp();
    // The path and the time are captured with the request. The record then gets the moment the
    // stamp was begun, and the write goes to the player whose record was read even if m_state.uid
    // has changed since.
    db->Get(path, [this, life = Life(), path, t](const DbResult& read) {
        PostToMain(life, [this, read, path, t] {
            constexpr const char* tag = "SdkManager SignInSuccess";
            // The database is asked for again because the cloud switch may have been turned off
            // while the read was under way.
            CloudDatabase* db = Database();
            if (!db) return;
            // A failed read has to leave here. Its value says nothing about the record, and if it
            // were null the branch below would treat an existing player as new and write a fresh
            // regTime.
            if (read.outcome != TaskOutcome::Completed) {
                engine::LogWarning(tag, "the player record could not be read: " + read.error);
                return;
            }
            // The lambda captures nothing, so it can be called after the hub has gone and needs no
            // PostToMain.
            auto logFailure = [](const DbResult& r) {
                if (r.outcome != TaskOutcome::Completed)
                    engine::LogWarning("SdkManager SignInSuccess", "the player record was not written: " + r.error);
            };
            if (read.value.is_null()) {
                // Merged, not set: a key saved meanwhile (answers may overtake) is kept.
                db->Update(path, {{"regTime", t}, {"lastLoginTime", t}, {"token", m_state.fcmToken}, {"afid", ""}}, logFailure);
                engine::LogInfo(tag, "player record created");
                return;
            }
            nlohmann::json stamp{{"lastLoginTime", t}};
            // A token that is absent, not a text or empty counts as none. The order of the tests
            // matters: contains asks about members of an object, and reading a missing member of a
            // constant JSON value is undefined.
            const bool noToken = !read.value.is_object() || !read.value.contains("token") ||
                                 !read.value["token"].is_string() || read.value["token"].get<std::string>().empty();
            const std::string& key = m_state.config.FcmTokenKey;
            // Only a record without a token gets one; a token already there is left alone. The
            // value comes from the store, so one received in an earlier run counts as well.
            if (noToken && !key.empty() && engine::Engine::HasInstance()) {
                const std::string kept = engine::Engine::Instance().Store().GetString(key, "");
                if (!kept.empty()) stamp["token"] = kept;
            }
            db->Update(path, stamp, logFailure);
        });
    });
}

// The delivery object is made at the first call that finds both a report service and an engine.
// Until then the result is null, which callers have to test, and a later call tries again.
ReportDelivery* SdkManager::Reports() {
    if (m_reports) return m_reports.get();
    if (!m_services.reports || !engine::Engine::HasInstance()) return nullptr;
    // The delivery is given a test that holds only when the cloud is up and a uid is known, and
    // PostToMain as its way back to the main thread. SignInSuccess calls Flush right after it sets
    // the uid that this test needs.
    m_reports = std::make_unique<ReportDelivery>(
        ReportOutbox(engine::Engine::Instance().DataDir() / kReportOutboxFolder), *m_services.reports,
        [this] { return m_state.isCloudInited && !m_state.uid.empty(); },
        [this, life = Life()](std::function<void()> fn) { PostToMain(life, std::move(fn)); });
    return m_reports.get();
}

// Returns what Submit returns, or false when there is no delivery object. Each call makes its own
// identifier from the current time.
bool SdkManager::SendQuestionReport(int questionId, const std::string& reason, const std::string& appVersion,
                                    const std::string& time) {
    ReportDelivery* reports = Reports();
    if (!reports) {
        engine::LogDebug(kTag, "no game server; the report stays in the reports file");
        return false;
    }
    // This is the system clock in milliseconds, unlike GetCurTimeStamp, which takes the engine's
    // clock when there is one and gives whole seconds.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return reports->Submit({{"id", NewReportId(millis)},
                            {"questionId", questionId},
                            {"reason", reason},
                            {"appVersion", appVersion},
                            {"time", time}});
}

// Null means that the cloud is not up, its database switch is off, or the service set has no
// database. The pointer stays owned by m_services. Callbacks ask again instead of keeping it,
// because FetchComplete can change the switch between request and answer.
CloudDatabase* SdkManager::Database() const {
    return m_state.isCloudInited && m_state.cloudDbEnabled ? m_services.database.get() : nullptr;
}

// Makes the application identifier usable as one step of a record path: "com.example.app" becomes
// "com_example_app".
std::string SdkManager::AppKey() const {
    std::string key = m_appInfo.identifier;
    for (char& c : key)
        if (c == '.') c = '_';
    return key;
}

// Has to be called before InitSdk. After that the handlers and started services belong to the
// present set, and replacing it would lose them.
void SdkManager::UseCloudServer(const std::string& serverUrl) {
    if (m_state.isInited) {
        engine::LogWarning(kTag, "the services already run; the game server is not switched");
        return;
    }
    m_reports.reset();
    // Emptying the set first ends the old services before the new ones are made. A plain
    // assignment would build the new set while the old one still existed, with both on the same
    // m_stage.
    m_services = ServiceSet{};
    m_services = MakeServerServices(m_stage, serverUrl);
    engine::LogInfo(kTag, "cloud services on the game server " + engine::UrlForLog(serverUrl));
}

bool SdkManager::FBIsLoggedIn() const { return m_services.social && m_services.social->IsLoggedIn(); }

void SdkManager::FBLogout() {
    if (m_services.social) m_services.social->LogOut();
}

// A login has two stages: the network's own login, then CheckLoginUserId, whose number 0, 1 or 2
// is what onSucceed receives. A failure in either stage goes to onFailed. Call it only with a
// social service present.
void SdkManager::FBLogin(const std::string& name, const std::string& password, bool create,
                         std::function<void(int)> onSucceed, Failed onFailed) {
    constexpr const char* tag = "SdkManager FBLogin";
    m_services.social->LogIn(name, password, create,
                             [this, life = Life(), onSucceed = std::move(onSucceed), onFailed = std::move(onFailed)](
                                 bool ok, const std::string& reason) mutable {
                                 PostToMain(life, [this, ok, reason, onSucceed = std::move(onSucceed),
                                                   onFailed = std::move(onFailed)]() mutable {
                                     // The answer may have waited in the queue, so the login is
                                     // checked again before the user's identifier is read from the
                                     // service.
                                     if (!ok || !FBIsLoggedIn()) {
                                         engine::LogInfo(tag, "login failed");
                                         if (onFailed) onFailed(reason);
                                         return;
                                     }
                                     engine::LogInfo(tag, "logged in");
                                     CheckLoginUserId(m_services.social->UserId(), std::move(onSucceed), std::move(onFailed));
                                 });
                             });
}

// Finds which player this social account belongs to. The result is 0 if it is already mapped to
// the present uid or there is no database, 1 if it was unmapped and is now being mapped, and 2 if
// it belongs to another player, whose uid is then kept in tmpOldUid.
void SdkManager::CheckLoginUserId(const std::string& userId, std::function<void(int)> onLoginSucceed, Failed onFailed) {
    CloudDatabase* db = Database();
    if (!db) {
        if (onLoginSucceed) onLoginSucceed(0);
        return;
    }
    const std::string path = "uc_ids/fbId/" + AppKey() + "/" + userId;
    db->Get(path, [this, life = Life(), path, onLoginSucceed = std::move(onLoginSucceed),
                   onFailed = std::move(onFailed)](const DbResult& read) mutable {
        PostToMain(life, [this, read, path, onLoginSucceed = std::move(onLoginSucceed), onFailed = std::move(onFailed)] {
            constexpr const char* tag = "SdkManager CheckLoginUserId";
            CloudDatabase* db = Database();
            // Losing the database while the read was under way counts as a failure here, although
            // having none at the start counts as success with 0.
            if (!db || read.outcome != TaskOutcome::Completed) {
                engine::LogWarning(tag, "the account could not be checked: " + read.error);
                if (onFailed) onFailed(read.error);
                return;
            }
            int result = 0;
            const std::string owner = read.value.is_object() && read.value.contains("uid") && read.value["uid"].is_string()
                                          ? read.value["uid"].get<std::string>()
                                          : std::string();
            if (read.value.is_null()) {
                // The result 1 does not wait for this write; if the write fails, only a log line
                // tells of it.
                db->Set(path, {{"afid", ""}, {"uid", m_state.uid}}, [](const DbResult& r) {
                    if (r.outcome != TaskOutcome::Completed)
                        engine::LogWarning("SdkManager CheckLoginUserId", "the account was not mapped: " + r.error);
                });
                result = 1;
            } else if (owner != m_state.uid) {
                // Example: the account is mapped to "a" and this device plays as "b". The owner
                // "a" is remembered and the caller gets 2, after which the choice between the two
                // can be settled with FBLoadGameData.
                m_state.tmpOldUid = owner;
                result = 2;
            }
            engine::LogInfo(tag, "account check: " + std::to_string(result));
            if (onLoginSucceed) onLoginSucceed(result);
        });
    });
}

// Mode 1 brings the older progress over; any other value keeps this device's progress. With no
// social service the user identifier is empty, which ends in the immediate completion below.
void SdkManager::FBLoadGameData(int mode, std::function<void()> onLoadComplete, Failed onFailed) {
    ChangeGamePlayerData(mode, m_services.social ? m_services.social->UserId() : std::string(), std::move(onLoadComplete),
                         std::move(onFailed));
}

void SdkManager::ChangeGamePlayerData(int mode, const std::string& userId, std::function<void()> onLoadComplete,
                                      Failed onFailed) {
    CloudDatabase* db = Database();
    // With nothing to settle, onLoadComplete runs before this call returns, not later through
    // PostToMain. The userId serves only for this test: the request itself passes the application
    // key and the choice.
    if (!db || userId.empty()) {
        if (onLoadComplete) onLoadComplete();
        return;
    }
    // The server copies, maps and deletes in one transaction, so a crash between the
    // steps cannot leave the account half moved.
    db->ResolveAccount(AppKey(), mode == 1, [this, life = Life(), mode, onLoadComplete = std::move(onLoadComplete),
                                             onFailed = std::move(onFailed)](const DbResult& done) mutable {
        PostToMain(life, [this, done, mode, onLoadComplete = std::move(onLoadComplete), onFailed = std::move(onFailed)] {
            constexpr const char* tag = "SdkManager ChangeGamePlayerData";
            if (done.outcome != TaskOutcome::Completed) {
                engine::LogWarning(tag, "the progress choice was not settled: " + done.error);
                if (onFailed) onFailed(done.error);
                return;
            }
            engine::LogInfo(tag, std::string("progress choice settled: ") + (mode == 1 ? "older progress brought over" : "this device's progress kept"));
            // The remembered owner is dropped only after success; a failed attempt leaves it as
            // CheckLoginUserId set it.
            m_state.tmpOldUid.clear();
            if (onLoadComplete) onLoadComplete();
        });
    });
}

void SdkManager::GetPlayerData(std::function<void(const PlayerRecord&)> onGotData, Failed onFailed) {
    CloudDatabase* db = Database();
    // Without a login, a known uid or cloud saving, the caller gets an empty record at once
    // through onGotData. A record that was asked for and turns out to be absent goes to onFailed
    // instead.
    if (!db || !FBIsLoggedIn() || !m_state.cloudDataEnabled || m_state.uid.empty()) {
        if (onGotData) onGotData({});
        return;
    }
    db->Get("uc_users/" + m_state.uid, [this, life = Life(), onGotData = std::move(onGotData),
                                        onFailed = std::move(onFailed)](const DbResult& read) mutable {
        // The inner function uses nothing of the hub. It goes through PostToMain so that the
        // callbacks run on the main thread and are dropped after a reset.
        PostToMain(life, [read, onGotData = std::move(onGotData), onFailed = std::move(onFailed)] {
            if (read.outcome != TaskOutcome::Completed || !read.value.is_object()) {
                const std::string reason = read.outcome != TaskOutcome::Completed ? read.error : "the record holds nothing";
                engine::LogWarning("SdkManager GetPlayerData", "no record read: " + reason);
                if (onFailed) onFailed(reason);
                return;
            }
            PlayerRecord record;
            // Only the top level is split into entries; a nested object stays one JSON value under
            // its key.
            for (const auto& [key, value] : read.value.items()) record[key] = value;
            if (onGotData) onGotData(record);
        });
    });
}

void SdkManager::InitializeRemoteConfig() {
    if (!m_state.isCloudInited) return;
    // The caller's defaults are copied first and the APP_CFG keys are set over them, so a caller's
    // own value for one of those keys is replaced.
    RemoteConfigDefaults defaults = m_state.defaultRemoteConfig;
    const SdkConfig& config = m_state.config;
    defaults["APP_CFG_UPDATE"] = std::string();
    defaults["APP_CFG_LINK_DOWNLOAD"] = config.StorePagePrefix + m_appInfo.identifier;
    defaults["APP_CFG_RES_UPD"] = std::string();
    // The present switches serve as defaults for the keys that FetchComplete reads back, which
    // gives it the packaged values to fall back on.
    defaults["APP_CFG_DB_OPEN"] = m_state.cloudDbEnabled;
    defaults["APP_CFG_DATA_SAVE"] = m_state.cloudDataEnabled;
    defaults["APP_CFG_EVENT_OPEN"] = m_state.cloudEventEnabled;
    // The defaults are set before the fetch is requested, so they are in place when its answer is
    // read.
    m_services.remoteConfig->SetDefaults(defaults);
    m_services.remoteConfig->FetchAndActivate([this, life = Life()](TaskOutcome outcome, const std::string& error) {
        PostToMain(life, [this, outcome, error] { FetchComplete(outcome, error); });
    });
}

void SdkManager::FetchComplete(TaskOutcome outcome, const std::string& error) {
    constexpr const char* tag = "SdkManager FetchComplete";
    // This is set for each outcome, failures included. Otherwise a sign-in that ended after a
    // failed fetch would leave its stamp pending, with no further fetch to release it.
    m_state.configFetchEnded = true;
    switch (outcome) {
        case TaskOutcome::Cancelled: engine::LogInfo(tag, "fetch cancelled"); break;
        case TaskOutcome::Faulted: engine::LogInfo(tag, "fetch met an error: " + error); break;
        case TaskOutcome::Completed: {
            engine::LogInfo(tag, "fetch completed");
            // Only a completed fetch changes the switches. Example: CloudDataEnabled was packaged
            // as false and APP_CFG_DATA_SAVE comes back true; saving is now on, and a pending
            // stamp is written at the end of this method.
            m_state.remoteConfigInitialized = true;
            RemoteConfigService& rc = *m_services.remoteConfig;
            m_state.cloudDbEnabled = rc.GetBool("APP_CFG_DB_OPEN");
            m_state.cloudDataEnabled = rc.GetBool("APP_CFG_DATA_SAVE");
            m_state.cloudEventEnabled = rc.GetBool("APP_CFG_EVENT_OPEN");
            GetShareLink("101");  // reads the share pages into the cache
            break;
        }
    }
    // The service's own account of its latest fetch is only logged; it decides nothing here.
    const FetchInfo info = m_services.remoteConfig->Info();
    switch (info.status) {
        case LastFetchStatus::Pending: engine::LogInfo(tag, "latest fetch still pending"); break;
        case LastFetchStatus::Throttled:
            engine::LogInfo(tag, "fetches throttled until " + engine::FormatLocalIso(info.throttledEnd));
            break;
        case LastFetchStatus::Failure: engine::LogInfo(tag, "latest fetch failed"); break;
        case LastFetchStatus::Success:
            engine::LogInfo(tag, "remote data loaded and ready (last fetch " + engine::FormatLocalIso(info.fetchTime) + ")");
            break;
    }
    // This has to come after the switches were updated, since StampRecord reads them.
    if (m_state.stampPending) StampRecord();
}

std::string SdkManager::GetRemoteConfigStringValue(const std::string& key) const {
    if (!m_state.isCloudInited) return {};
    std::string value = m_services.remoteConfig->GetString(key);
    engine::LogDebug("SdkManager GetRemoteConfigStringValue", key + " = " + value);
    // The packaged text stands in only once the cloud is up. Before that, the first test has
    // already returned an empty text for this key too.
    if (key == "SpreadConf" && value.empty()) return m_state.defaultMoreGames;
    return value;
}

bool SdkManager::GetRemoteConfigBooleanValue(const std::string& key) const {
    // False can mean that the cloud is not up or that the value is false; the caller cannot tell
    // them apart.
    if (!m_state.isCloudInited) return false;
    const bool value = m_services.remoteConfig->GetBool(key);
    engine::LogDebug("SdkManager GetRemoteConfigBooleanValue", key + " = " + (value ? "true" : "false"));
    return value;
}

int SdkManager::AppUpdateStatus() {
    if (!m_state.isCloudInited || !engine::Engine::HasInstance()) return 0;
    auto& engine = engine::Engine::Instance();
    // The day is the player's local one, from the engine's clock. tm_year counts from 1900 and
    // tm_mon from 0, and the padding keeps the width fixed: month 0 and day 7 print as "0107".
    const std::tm day = engine::ToLocal(engine.Clock().Now());
    char today[32];
    std::snprintf(today, sizeof today, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    const AppUpdateNotice notice =
        AppUpdateStatusOf(GetRemoteConfigStringValue("APP_CFG_UPDATE"), m_appInfo.version, today, engine.Store());
    return static_cast<int>(notice);
}

std::optional<std::int64_t> SdkManager::GetVersionNum(const std::string& resVer, bool useShort) {
    return VersionNumber(resVer, useShort);
}

// Hands the remote update text, the folder prepared by InitSdk and the store to resUpdate. Before
// the cloud is up there is no such text, so nothing is done.
void SdkManager::ResUpdateStatus() {
    if (!m_state.isCloudInited || !engine::Engine::HasInstance()) return;
    m_state.resUpdate.ResUpdateStatus(GetRemoteConfigStringValue("APP_CFG_RES_UPD"), m_state.updPath,
                                      engine::Engine::Instance().Store());
}

// Passes neither the update text nor the folder, so it relies on an earlier ResUpdateStatus having
// given them to resUpdate.
void SdkManager::ResUpdateStart() {
    if (!engine::Engine::HasInstance()) return;
    m_state.resUpdate.ResUpdateStart(m_services.files.get(), engine::Engine::Instance().Store());
}

void SdkManager::CancelOperation() { m_state.resUpdate.CancelOperation(); }

void SdkManager::SetLaunchLink(const std::string& url) {
    if (m_services.deepLinks) m_services.deepLinks->OpenedWith(url);
}

void SdkManager::SavePlayerData(const std::string& key, const PlayerDataValue& value) {
    // These tests come before Database() so that a null from it can only mean that the set has no
    // database, which is what the log line below says. In the other cases the call ends silently.
    if (!m_services.social || !m_services.social->IsLoggedIn() || !m_state.isCloudInited || !m_state.cloudDbEnabled ||
        !m_state.cloudDataEnabled)
        return;
    CloudDatabase* db = Database();
    if (!db) {
        engine::LogDebug("SdkManager SavePlayerData", "no cloud database on the desktop; " + key + " kept locally");
        return;
    }
    if (m_state.uid.empty()) return;
    const nlohmann::json json = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
    // Only this one member is written: key "coins" of player "u1" goes to "uc_users/u1/coins" and
    // its neighbours stay. The answer needs just the key, so it captures nothing of the hub.
    db->Set("uc_users/" + m_state.uid + "/" + key, json, [key](const DbResult& r) {
        if (r.outcome != TaskOutcome::Completed)
            engine::LogWarning("SdkManager SavePlayerData", key + " did not reach the cloud: " + r.error);
    });
}

std::int64_t SdkManager::GetCurTimeStamp() const {
    using namespace std::chrono;
    // The engine's clock is preferred, so times follow it whenever an engine runs; the system
    // clock serves only without one.
    const auto now = engine::Engine::HasInstance() ? engine::Engine::Instance().Clock().Now() : system_clock::now();
    const double seconds = duration<double>(now.time_since_epoch()).count();
    // Rounded to the nearest second, not cut: 10.6 gives 11 and 10.4 gives 10.
    return static_cast<std::int64_t>(std::llround(seconds));
}

// A fixed text, sent as androidID in the login event.
std::string SdkManager::GetAndroidID() const { return "unknown"; }

// --- Sharing ---

std::string SdkManager::GetShareLink(const std::string& pageType) {
    if (m_state.webCfgUrl.empty()) return {};
    // The remote text is kept once it is not empty, and later calls reuse it. An empty one is
    // asked for again each time, so a link built before the fetch does not fix the empty value.
    if (m_state.webCfgShare.empty()) m_state.webCfgShare = GetRemoteConfigStringValue("WEB_CFG_SHARE");
    const ShareLinkParts parts{m_state.webCfgUrl, m_state.webCfgShare, m_state.defaultShareLink, m_state.appTxt};
    if (engine::Engine::HasInstance()) return BuildShareLink(parts, pageType, engine::Engine::Instance().GetRandom());
    // Without an engine there is no shared random source, so one is made for this call.
    engine::Random random;
    return BuildShareLink(parts, pageType, random);
}

void SdkManager::FBShareLink(const std::string& url, std::function<void(bool)> onShareCompleted) {
    constexpr const char* tag = "SdkManager FBShareLink";
    // Both ways out share this function, so the caller hears of a missing network just as of a
    // failed share. It is told only true or false; the reason goes to the log, where a failure
    // with no error text is called "cancelled".
    const auto finish = [url, onShareCompleted = std::move(onShareCompleted)](bool ok, const std::string& error) {
        if (ok)
            engine::LogInfo(tag, "shared " + url);
        else
            engine::LogWarning(tag, "share failed: " + (error.empty() ? std::string("cancelled") : error));
        if (onShareCompleted) onShareCompleted(ok);
    };
    if (!m_services.social) {
        finish(false, "no social network");
        return;
    }
    m_services.social->ShareLink(url, finish);
}

std::string SdkManager::GetAlbumPath() const {
    if (!engine::Engine::HasInstance()) return {};
    return engine::Engine::Instance().GetHost().PicturesFolder().string();
}

void SdkManager::RefreshAlbum(const std::string& filePath) {
    engine::LogInfo("SdkManager RefreshAlbum", "new picture " + filePath);
}

void SdkManager::OnFBShareCallback(const std::string& message) {
    engine::LogInfo("SdkManager", "OnFBShareCallback message=" + message);
    // The callback is taken out before it runs. It can then store a new one for the next share
    // without losing it, and a second answer to the same share finds nothing to call.
    auto callback = std::move(m_state.onFBShareCbAction);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    m_state.onFBShareCbAction = nullptr;
    // Only the exact text "1" counts as success; any other answer is passed on as false.
    if (callback) callback(message == "1");
}

// --- Analytics ---

void SdkManager::LogEvent(const std::string& eventName) { LogEvent(eventName, AnalyticsParams{}); }

// Wraps the single field in a map and goes through the main form below, so the uid is added here
// too.
void SdkManager::LogEvent(const std::string& eventName, const std::string& fieldKey, AnalyticsValue fieldVal) {
    LogEvent(eventName, AnalyticsParams{{fieldKey, std::move(fieldVal)}});
}

void SdkManager::LogEvent(const std::string& eventName, const AnalyticsParams& fields) {
    // The services are used below without further tests, so an incomplete set ends the call, even
    // if only one service is lacking.
    if (!m_services.Complete()) return;
    AnalyticsParams params = fields;
    // A known uid replaces a field of that name given by the caller. Before sign-in no uid is
    // added.
    if (!m_state.uid.empty()) params["uid"] = m_state.uid;
    // This service gets the typed values and no number to sum, while the others get the texts made
    // below.
    if (m_services.social->IsInitialized()) m_services.social->LogAppEvent(eventName, std::nullopt, params);
    const TextParams text = TextForm(params);
    // Made whether or not that service was started; it decides what to do with it.
    m_services.analytics->LogEvent(eventName, text);
    // The cloud analytics need both the passed dependency check and their switch, so events from
    // before the check are not sent there.
    if (m_state.isCloudInited && m_state.cloudEventEnabled) m_services.cloudAnalytics->LogEvent(Underscored(eventName), text);
}

// Goes to the social network alone, past LogEvent, so no uid is added. The level serves as the
// event's number, 5 as 5.0, and success is sent as 1 or 0.
void SdkManager::LogAchieveLevel(int level, const std::string& levelStr, bool success) {
    if (!m_services.social || !m_services.social->IsInitialized()) return;
    m_services.social->LogAppEvent("fb_mobile_level_achieved", static_cast<double>(level),
                                   {{"fb_level", levelStr}, {"fb_success", success ? 1 : 0}});
}

void SdkManager::LogCompleteTutorial(const std::string& contentId, bool success) {
    if (!m_services.social || !m_services.social->IsInitialized()) return;
    m_services.social->LogAppEvent("fb_mobile_level_achieved", 1.0,
                                   {{"fb_content_id", contentId}, {"fb_success", success ? 1 : 0}});
}

// --- Ads ---

void SdkManager::InitAdSDK() {
    // InitSdk calls this only with a complete service set and a key that is not empty, so neither
    // is tested here. isDebug has to be known by now, which is why ApplyConfig runs earlier.
    AdService& ads = *m_services.ads;
    const std::string& key = m_state.config.AdAppKey;
    for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner}) ads.Init(key, unit);
    if (m_state.isDebug) {
        ads.ValidateIntegration();
        ads.SetAdaptersDebug(true);
    }
    RegisterAdHandlers();
}

// Connects the ad events to m_state and asks for the first interstitial. The handlers use the hub
// directly and not through PostToMain, so they have to be called on the main thread.
void SdkManager::RegisterAdHandlers() {
    AdService& ads = *m_services.ads;
    RewardedVideoHandlers video;
    // Each video starts as not watched; without this, the reward of an earlier one would carry
    // over to a video closed early.
    video.opened = [this] { m_state.isWatchOver = false; };
    video.clicked = [](const std::string&) {};
    video.closed = [this] { RewardedVideoAdClosedEvent(); };
    video.availabilityChanged = [this](bool available) {
        engine::LogDebug(kTag, std::string("---Video Load State: ") + (available ? "True" : "False") + "---");
        m_state.videoIsLoad = available;
    };
    video.started = [] {};
    // Either this event or the reward marks the video as watched. It has to come before the close
    // to count, because the close picks the callback.
    video.ended = [this] { m_state.isWatchOver = true; };
    video.rewarded = [this](const std::string&) { m_state.isWatchOver = true; };
    video.showFailed = [](const std::string&) {};  // no close follows, so no callback runs
    ads.SetRewardedVideoHandlers(std::move(video));

    InterstitialHandlers interstitial;
    interstitial.ready = [] {};
    interstitial.loadFailed = [this](const std::string&) {
        engine::LogDebug(kTag, "---Interstitial Load Failed!---");
        m_services.ads->LoadInterstitial();
    };
    interstitial.showSucceeded = [] {};
    interstitial.showFailed = [](const std::string&) {};
    interstitial.clicked = [] {};
    interstitial.opened = [] {};
    interstitial.closed = [this] {
        // A copy is called, since the callback may show another interstitial and so replace the
        // stored function while it is running.
        auto closeEvent = m_state.interstitialCloseEvent;
        if (closeEvent) closeEvent();
        m_services.ads->LoadInterstitial();
    };
    ads.SetInterstitialHandlers(std::move(interstitial));

    // The first interstitial is requested only after its handlers are set. Later requests come
    // from those handlers and from ShowAdInterstitial.
    ads.LoadInterstitial();

    BannerHandlers banner;
    banner.loaded = [this] {
        // Set before ShowAdBanner is called, which would otherwise request another load instead of
        // displaying this one.
        m_state.bannerLoad = true;
        engine::LogDebug(kTag, "---Banner Load Success!---");
        ShowAdBanner();
    };
    banner.loadFailed = [this](const std::string&) {
        engine::LogDebug(kTag, "---Banner Load Failed!---");
        m_services.ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, "banner");
    };
    ads.SetBannerHandlers(std::move(banner));
}

// Picks one callback by isWatchOver. Opened, ended, closed leads to rewardOverEvent; opened and
// then closed early leads to rewardFailEvent.
void SdkManager::RewardedVideoAdClosedEvent() {
    engine::LogDebug(kTag, "---Reward Video Did Close--");
    // A copy: the callback may ask for the next video, which replaces the stored ones.
    auto callback = m_state.isWatchOver ? m_state.rewardOverEvent : m_state.rewardFailEvent;
    if (callback) callback();
}

bool SdkManager::RewardVideoReady() const {
    // Both have to agree: the state last reported by the availability event and the service's own
    // answer at this moment.
    return m_state.videoIsLoad && m_services.ads && m_services.ads->IsRewardedVideoAvailable();
}

// On false no video is shown, and neither callback is stored or run, so the caller has to deal
// with that case itself. On true one of them runs when the video closes.
bool SdkManager::ShowAdRewardVideo(const std::string& videoId, std::function<void()> overEvent,
                                   std::function<void()> failEvent) {
    if (!m_state.videoIsLoad || !m_services.ads || !m_services.ads->IsRewardedVideoAvailable()) return false;
    // Both are stored before the video is shown, so they are in place even if an event arrives
    // during the call.
    m_state.rewardOverEvent = std::move(overEvent);
    m_state.rewardFailEvent = std::move(failEvent);
    m_services.ads->ShowRewardedVideo(videoId);
    return true;
}

bool SdkManager::ShowAdInterstitial(std::function<void()> closeEvent, const std::string& placeName) {
    if (!m_services.ads) return false;
    if (!m_services.ads->IsInterstitialReady()) {
        // If none is ready, one is requested for a later try and closeEvent is discarded; this
        // call does not show it once it has loaded.
        m_services.ads->LoadInterstitial();
        return false;
    }
    m_state.interstitialCloseEvent = std::move(closeEvent);
    m_services.ads->ShowInterstitial(placeName);
    return true;
}

bool SdkManager::ShowInterstitialWithCoolDown(const std::string& placeName) {
    if (m_state.coolDown.Active()) return false;
    // The empty callback replaces the one stored by an earlier interstitial, so that one is not
    // run again when this ad closes.
    if (!ShowAdInterstitial({}, placeName)) return false;
    // The pause begins only after an ad was really asked to show; a failed try leaves the next one
    // free.
    m_state.coolDown.Start();
    return true;
}

// True means the banner is displayed now. False after a request means it is still loading, and the
// loaded handler will display it by calling this method again. Hiding leaves bannerLoad set, so
// showing it again needs no new load.
bool SdkManager::ShowAdBanner() {
    if (!m_services.ads) return false;
    if (m_state.bannerLoad) {
        m_services.ads->DisplayBanner();
        return true;
    }
    m_services.ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, "banner");
    return false;
}

void SdkManager::HideAdBanner() {
    if (m_services.ads) m_services.ads->HideBanner();
}

// The texts have to match exactly, so "Fill" is refused. On false, out keeps the value the caller
// gave it.
bool SdkManager::ParseAdsMode(const std::string& text, AdsMode& out) {
    if (text == "fill") out = AdsMode::Fill;
    else if (text == "nofill") out = AdsMode::NoFill;
    else if (text == "fail") out = AdsMode::Fail;
    else return false;
    return true;
}

void SdkManager::ClearVideoPresenter(VideoPresenter* presenter) {
    // Cleared only while it is still the given presenter, so one that ends late does not remove
    // its successor.
    if (m_stage.video == presenter) m_stage.video = nullptr;
}

}  // namespace reel
