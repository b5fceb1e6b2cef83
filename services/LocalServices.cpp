/*
 * Provides the desktop's local versions of the online services: events are appended to files in
 * the data folder, remote settings answer from their defaults, and the user id and push token come
 * from a local account file. MakeLocalServices gives the cloud services that answer asynchronously
 * one shared worker. Their calls read the network state, clock or data folder on the calling
 * thread and hand copies to the worker's task. Handlers and settings lie in shared state behind a
 * mutex, because both sides use them. A config fetch changes only the fetch information, not the
 * values.
 */
#include "services/LocalServices.h"

#include <charconv>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"
#include "engine/store/DamagedFile.h"
#include "services/LocalAdService.h"

namespace reel {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each event file keeps about this much, plus one rotated copy.
constexpr std::uintmax_t kMaxEventFileBytes = 1u << 20;

// Without an engine the path is empty. That is no directory, so AccountValue then writes no new
// account file.
fs::path DataDirNow() {
    return engine::Engine::HasInstance() ? engine::Engine::Instance().DataDir() : fs::path{};
}

// A missing engine counts as offline.
bool NetworkUp() { return engine::Engine::HasInstance() && !engine::Engine::Instance().Web().Offline(); }

// Appends one event line to fileName in the data folder, stamped with the game clock.
void AppendEventLine(const char* fileName, json line) {
    // The event is dropped when there is no engine, as both the clock and the folder come from it.
    if (!engine::Engine::HasInstance()) return;
    auto& engine = engine::Engine::Instance();
    line["time"] = engine::FormatLocalIso(engine.Clock().Now());
    const fs::path file = engine.DataDir() / fileName;
    // Dumped without indentation, an event fills exactly one line, since JSON escapes line breaks
    // inside strings.
    if (!engine::AppendCapped(file, line.dump() + '\n', kMaxEventFileBytes))
        engine::LogWarning("Analytics", "could not append to " + file.string());
}

json TextParamsJson(const TextParams& params) {
    // Made an object explicitly, so that empty parameters are written as {} and not as null.
    json j = json::object();
    for (const auto& [key, value] : params) j[key] = value;
    return j;
}

std::string NewId(std::size_t length) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id(length, 'A');
    // A headless run makes the same account every time (from a fixed seed, without
    // touching the game's own numbers), so the same script gives the same analytics.
    if (engine::Engine::HasInstance() && engine::Engine::Instance().Headless()) {
        // The length is part of the seed, so the 28-character uid and the 40-character push token
        // come from different seeds.
        engine::Random random(0x5EED0000u + length);
        for (char& c : id) c = kChars[random.Range(0, static_cast<int>(sizeof kChars - 1))];
        return id;
    }
    std::random_device device;
    // This distribution includes both ends. The array has 62 characters and a closing zero, so
    // sizeof is 63 and the last valid index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (char& c : id) c = kChars[pick(device)];
    return id;
}

// The member of the account file, created (and the file written) when missing. Runs
// on the worker only, so the file has one writer.
std::string AccountValue(const fs::path& dataDir, const char* member, std::size_t length) {
    const fs::path file = dataDir / kCloudAccountFile;
    json account = json::object();
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is not mistaken for a missing account.
    if (fs::exists(fs::symlink_status(file, ec))) {
        const auto text = engine::ReadFileText(file);
        // An unreadable file becomes null and broken JSON a discarded value; neither is an object,
        // so both are handled as damage.
        json parsed = text ? json::parse(*text, nullptr, false) : json(nullptr);
        if (parsed.is_object()) {
            account = std::move(parsed);
        } else {
            // The old account may still be worth recovering by hand: keep it, never overwrite it.
            std::string why;
            const auto kept = engine::KeepAside(file, why);
            if (!kept) {
                engine::LogError("LocalCloud", "account file " + file.string() +
                                                   " is damaged and could not be moved aside (" + why +
                                                   "); it is left as it is");
                return NewId(length);  // for this run only
            }
            engine::LogWarning("LocalCloud", "account file " + file.string() + " is damaged; kept it as " +
                                                 kept->string() + " and made a new account");
        }
    }
    const auto it = account.find(member);
    // A member that is missing, empty or not a string is made anew.
    if (it != account.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    std::string value = NewId(length);
    // Added to the object that was read, so the other members survive the rewrite: making "uid"
    // keeps an existing "pushToken".
    account[member] = value;
    // A data folder that went away (its engine ended) is not made again.
    if (fs::is_directory(dataDir, ec) && !engine::WriteFileAtomic(file, account.dump(2) + "\n"))
        engine::LogWarning("LocalCloud", "could not write " + file.string());
    // Returned even when the write failed, so the caller can go on with it, although a later call
    // will not find it in the file.
    return value;
}

}  // namespace

ServiceSet MakeLocalServices(const TestAdStage& stage) {
    // Shared so that sign-in and push token, which both read and write the account file, do so
    // from the same worker.
    auto worker = std::make_shared<ServiceWorker>();
    ServiceSet set;
    set.attribution = std::make_unique<LocalAttribution>();
    set.social = std::make_unique<LocalSocialNetwork>();
    set.analytics = std::make_unique<LocalAnalytics>();
    set.ads = std::make_unique<LocalAdService>(stage);
    set.cloudPlatform = std::make_unique<LocalCloudPlatform>(worker);
    set.messaging = std::make_unique<LocalPushMessaging>(worker);
    set.auth = std::make_unique<LocalCloudAuth>(worker);
    set.remoteConfig = std::make_unique<LocalRemoteConfig>(worker);
    set.deepLinks = std::make_unique<LocalDeepLinks>();
    set.cloudAnalytics = std::make_unique<LocalCloudAnalytics>();
    return set;
}

void LocalDeepLinks::SetHandler(std::function<void(const std::string& url)> onLink) {
    m_onLink = std::move(onLink);
    if (m_onLink && m_pending) {
        // Taken out and reset before the call, so a handler that calls SetHandler again does not
        // receive the same link twice.
        const std::string url = std::move(*m_pending);
        m_pending.reset();
        m_onLink(url);
    }
}

void LocalDeepLinks::OpenedWith(const std::string& url) {
    // One link can wait at a time: without a handler, a newer link replaces the waiting one.
    if (m_onLink) m_onLink(url);
    else m_pending = url;
}

std::string RemoteValueText(const RemoteValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branches are chosen at compile time, because std::to_chars accepts neither bool
            // nor std::string.
            if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else {
                // A 64-bit integer needs at most 20 characters and a double in shortest form 24,
                // so 32 are enough. to_chars adds no closing zero, hence the string is built up to
                // end.
                char buf[32];
                const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
                return std::string(buf, end);
            }
        },
        value);
}

// --- Attribution ---

void LocalAttribution::Start() {
    engine::LogDebug("LocalAttribution", "started for app id " + m_appId +
                                             (m_level == AttributionLogLevel::Trace ? " (trace logging)" : ""));
}

// --- Social network ---

void LocalSocialNetwork::Init(std::function<void(bool ok)> initDone, std::function<void(bool gameShown)> coverChanged) {
    // A second call is ignored together with its callbacks.
    if (m_initStarted) return;
    m_initStarted = true;
    m_coverChanged = std::move(coverChanged);
    // The zero delay keeps initDone from running inside Init, so the caller can finish its own
    // setup first.
    m_routines.After(0, [this, initDone = std::move(initDone)] {
        m_initialized = true;
        if (initDone) initDone(true);
    });
}

void LocalSocialNetwork::ActivateApp() { engine::LogDebug("LocalSocial", "app activation reported"); }

void LocalSocialNetwork::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                     const AnalyticsParams& params) {
    json line;
    line["event"] = name;
    // The member is left out when no value was given, which keeps "no value" apart from 0.
    if (valueToSum) line["valueToSum"] = *valueToSum;
    line["params"] = json::object();
    for (const auto& [key, value] : params)
        line["params"][key] = std::visit([](const auto& v) { return json(v); }, value);
    AppendEventLine(kSocialEventsFile, std::move(line));
}

// --- Second analytics service ---

void LocalAnalytics::Start(const AnalyticsStartOptions& options) {
    m_started = true;
    engine::LogDebug("LocalAnalytics", std::string("started") + (options.crashReporting ? ", crash reporting on" : "") +
                                           (options.logLevel == AnalyticsLogLevel::Verbose ? ", verbose logging" : ""));
}

void LocalAnalytics::LogEvent(const std::string& name, const TextParams& params) {
    // Events sent before Start are lost, not queued, and only the first loss is logged.
    if (!m_started) {
        if (!m_droppedLogged) engine::LogDebug("LocalAnalytics", "not started; events are dropped");
        m_droppedLogged = true;
        return;
    }
    AppendEventLine(kSecondAnalyticsFile, json{{"event", name}, {"params", TextParamsJson(params)}});
}

// --- Cloud ---

void LocalCloudPlatform::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Nothing to install on the desktop: the check passes, on the platform's thread.
    m_worker->Run([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void LocalPushMessaging::SetHandlers(std::function<void(const PushMessage&)> onMessage,
                                     std::function<void(const std::string& token)> onToken) {
    {
        // The lock covers just the assignment and is released before the worker is given its task.
        std::lock_guard lock(m_handlers->mutex);
        m_handlers->onMessage = std::move(onMessage);
        m_handlers->onToken = std::move(onToken);
    }
    // The handlers stay registered while offline, but this call then delivers no token.
    if (!NetworkUp()) return;  // a token needs the push server
    // Captures the shared handlers and not this, so the task can still run after the service is
    // gone.
    m_worker->Run([handlers = m_handlers, dataDir = DataDirNow()] {
        const std::string token = AccountValue(dataDir, "pushToken", 40);
        std::function<void(const std::string&)> onToken;
        {
            std::lock_guard lock(handlers->mutex);
            // Copied under the lock and called outside it, so a handler may itself call
            // SetHandlers or ClearHandlers. Reading it only after the token is made means that
            // handlers cleared by then are respected.
            onToken = handlers->onToken;
        }
        if (onToken) onToken(token);
    });
}

void LocalPushMessaging::ClearHandlers() {
    std::lock_guard lock(m_handlers->mutex);
    m_handlers->onMessage = nullptr;
    m_handlers->onToken = nullptr;
}

void LocalPushMessaging::RequestPermission(std::function<void()> done) {
    // No question is put to the user. The answer still goes through the worker, as callers must
    // expect it on another thread.
    m_worker->Run([done = std::move(done)] {
        if (done) done();
    });
}

void LocalCloudAuth::SetHandlers(std::function<void(const std::optional<CloudUser>&)> stateChanged,
                                 std::function<void()> idTokenChanged) {
    std::lock_guard lock(m_handlers->mutex);
    m_handlers->stateChanged = std::move(stateChanged);
    m_handlers->idTokenChanged = std::move(idTokenChanged);
}

void LocalCloudAuth::ClearHandlers() {
    std::lock_guard lock(m_handlers->mutex);
    m_handlers->stateChanged = nullptr;
    m_handlers->idTokenChanged = nullptr;
}

void LocalCloudAuth::SignInAnonymously(std::function<void(const SignInResult&)> done) {
    // Sampled at the call, so a network change before the task runs does not alter the result.
    const bool online = NetworkUp();
    m_worker->Run([handlers = m_handlers, dataDir = DataDirNow(), online, done = std::move(done)] {
        SignInResult result;
        if (!online) {
            result.outcome = TaskOutcome::Faulted;
            result.error = "network error: the sign-in server cannot be reached";
        } else {
            result.outcome = TaskOutcome::Completed;
            // Repeated sign-ins give the same user for as long as the account file keeps its uid.
            result.user.uid = AccountValue(dataDir, "uid", 28);
            std::function<void(const std::optional<CloudUser>&)> stateChanged;
            {
                std::lock_guard lock(handlers->mutex);
                stateChanged = handlers->stateChanged;
            }
            // The state listener hears of the new user before the task completes.
            if (stateChanged) stateChanged(result.user);
        }
        if (done) done(result);
    });
}

void LocalRemoteConfig::SetDefaults(const RemoteConfigDefaults& defaults) {
    std::lock_guard lock(m_shared->mutex);
    // Replaces the whole set: keys absent from the new defaults are gone afterwards.
    m_shared->defaults = defaults;
}

void LocalRemoteConfig::FetchAndActivate(std::function<void(TaskOutcome, const std::string& error)> done) {
    const bool online = NetworkUp();
    // The game clock is preferred, so fetch times follow the same time as the event lines.
    const engine::TimePoint now =
        engine::Engine::HasInstance() ? engine::Engine::Instance().Clock().Now() : std::chrono::system_clock::now();
    m_worker->Run([shared = m_shared, online, now, done = std::move(done)] {
        {
            // The information is updated before done runs, so a callback that reads Info sees this
            // fetch. The inner scope frees the mutex first, because Info locks it too.
            std::lock_guard lock(shared->mutex);
            shared->info.status = online ? LastFetchStatus::Success : LastFetchStatus::Failure;
            // A failed fetch keeps the time of the last successful one.
            if (online) shared->info.fetchTime = now;
        }
        if (done) done(online ? TaskOutcome::Completed : TaskOutcome::Faulted, online ? "" : "network unavailable");
    });
}

std::string LocalRemoteConfig::GetString(const std::string& key) const {
    std::lock_guard lock(m_shared->mutex);
    const auto it = m_shared->defaults.find(key);
    // Values of other types come back as text, so a default of true reads as "true".
    return it == m_shared->defaults.end() ? std::string() : RemoteValueText(it->second);
}

bool LocalRemoteConfig::GetBool(const std::string& key) const {
    std::lock_guard lock(m_shared->mutex);
    const auto it = m_shared->defaults.find(key);
    if (it == m_shared->defaults.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    const std::string text = RemoteValueText(it->second);
    // Text and numbers count as true only in these two spellings: "1" or the number 1 pass, while
    // "TRUE", "yes" and 2 give false.
    return text == "true" || text == "1";
}

FetchInfo LocalRemoteConfig::Info() const {
    std::lock_guard lock(m_shared->mutex);
    // Returns a copy made under the lock, so the caller's status and time belong together even if
    // a fetch ends meanwhile.
    return m_shared->info;
}

void LocalCloudAnalytics::LogEvent(const std::string& name, const TextParams& params) {
    // Unlike LocalAnalytics, this service needs no start call, so events are written from the
    // first one on.
    AppendEventLine(kCloudAnalyticsFile, json{{"event", name}, {"params", TextParamsJson(params)}});
}

}  // namespace reel
