#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/CloudDatabase.h"
#include "services/LocalServices.h"
#include "services/ReportChannel.h"

namespace reel {

// The services on the game's own server (--cloud-url): the cloud check, the anonymous
// sign-in, the database, the stand-in social network's login and the remote
// configuration talk to it; the rest stay the local stand-ins.

// The session in the data folder (owner-only): the server it belongs to, the cloud
// user id and its bearer token. Never a password.
inline constexpr const char* kCloudSessionFile = "cloud-session.json";

ServiceSet MakeServerServices(const TestAdStage& stage, const std::string& serverUrl);

// One server connection shared by the services: the address, the bearer token of
// the signed-in user and the social account the token is logged in to. Requests go
// through the engine's web client; answers come back on the main thread.
class CloudSession {
public:
    struct Reply {
        bool ok = false;     // a 2xx status with a JSON body
        long status = 0;     // 0 when no answer came
        nlohmann::json body; // null when not JSON
        std::string error;   // when not ok: the server's reason or the transfer's
    };
    using Done = std::function<void(const Reply&)>;

    explicit CloudSession(std::string serverUrl);

    // method: GET, POST, PUT, PATCH or DELETE; path starts with "/".
    void Request(const std::string& method, const std::string& path, const std::optional<nlohmann::json>& body,
                 Done done) const;

    const std::string& ServerUrl() const { return m_url; }
    const std::string& Uid() const { return m_uid; }
    const std::string& Token() const { return m_token; }
    const std::string& SocialId() const { return m_socialId; }
    void SetSignedIn(std::string uid, std::string token);
    void SetSocialId(std::string socialId) { m_socialId = std::move(socialId); }

    // The saved session of this server from the data folder; false when there is none
    // (or it is damaged, or for another server).
    bool LoadSaved();
    // Writes it owner-only, replacing the file whole. False (and a log line) on failure.
    bool Save() const;
    void Forget();

private:
    std::filesystem::path SessionFile() const;

    std::string m_url;  // without a trailing "/"
    std::string m_uid;
    std::string m_token;
    std::string m_socialId;
};

// Available when the server answers its health check.
class ServerCloudPlatform : public CloudPlatform {
public:
    explicit ServerCloudPlatform(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;

private:
    std::shared_ptr<CloudSession> m_session;
};

// Keeps one cloud user per data folder: the saved token is checked with the server
// (which also tells its social login); a token the server no longer knows is
// replaced by a new anonymous sign-in.
class ServerCloudAuth : public CloudAuth {
public:
    explicit ServerCloudAuth(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    void SetHandlers(std::function<void(const std::optional<CloudUser>&)> stateChanged,
                     std::function<void()> idTokenChanged) override;
    void ClearHandlers() override;
    void SignInAnonymously(std::function<void(const SignInResult&)> done) override;

private:
    void SignInFresh(std::function<void(const SignInResult&)> done);
    void Finish(const std::function<void(const SignInResult&)>& done);

    std::shared_ptr<CloudSession> m_session;
    std::function<void(const std::optional<CloudUser>&)> m_stateChanged;
};

// The stand-in social network on the server: an account name and password log the
// cloud token in to a social account. Its app events stay local.
class ServerSocialNetwork : public LocalSocialNetwork {
public:
    explicit ServerSocialNetwork(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    bool IsLoggedIn() const override { return !m_session->SocialId().empty(); }
    void LogOut() override;
    void LogIn(const std::string& name, const std::string& password, bool create,
               std::function<void(bool ok, const std::string& reason)> done) override;
    std::string UserId() const override { return m_session->SocialId(); }

private:
    void SendLogIn(const nlohmann::json& credentials, std::function<void(bool, const std::string&)> done);

    std::shared_ptr<CloudSession> m_session;
};

class ServerDatabase : public CloudDatabase {
public:
    explicit ServerDatabase(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    void Get(const std::string& path, DbDone done) override;
    void Set(const std::string& path, const nlohmann::json& value, DbDone done) override;
    using CloudDatabase::Update;
    void Update(const std::string& path, const nlohmann::json& children, DbDone done) override;
    void Remove(const std::string& path, DbDone done) override;
    void ResolveAccount(const std::string& appId, bool mergeOld, DbDone done) override;

private:
    // Calls go one at a time, in the order made: two quick saves of one key must reach
    // the server in that order, or the older value would win.
    struct Call {
        std::string method;
        std::string path;
        std::optional<nlohmann::json> body;
        DbDone done;
    };
    struct Queue {
        std::deque<Call> calls;
        bool busy = false;
    };
    void Enqueue(Call call);
    static void SendNext(const std::shared_ptr<CloudSession>& session, const std::shared_ptr<Queue>& queue);

    std::shared_ptr<CloudSession> m_session;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
};

// The server's /files: an object downloaded with the session's token, streamed to a
// part file and put in place only when whole.
class ServerFileStore : public CloudFileStore {
public:
    explicit ServerFileStore(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    DownloadId Download(const std::string& objectPath, const std::filesystem::path& file,
                        std::function<void(const FileDownload&)> done) override;
    void Cancel(DownloadId id) override;

private:
    std::shared_ptr<CloudSession> m_session;
};

// Question reports with POST /reports and the session's token. A 400 or 413 is the
// server saying it will never take the report; anything else that is not a 2xx is
// tried again later.
class ServerReportChannel : public ReportChannel {
public:
    explicit ServerReportChannel(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    void Send(const nlohmann::json& report, std::function<void(ReportSendOutcome, const std::string&)> done) override;

private:
    std::shared_ptr<CloudSession> m_session;
};

// Push messages through the server: the installation's registration token (from the
// local stand-in, kept in the account file) is registered with PUT /push/token once the
// device is signed in, and the queued messages are fetched with GET /push/messages
// every kPollSeconds while the game runs, one request at a time. Each message, a JSON
// object {"notification": {"title", "body", "android_channel_id"}, "from", "link",
// "data": {...}}, goes to the message handler; anything else is logged and skipped.
class ServerPushMessaging : public PushMessaging {
public:
    static constexpr double kPollSeconds = 5;

    ServerPushMessaging(std::shared_ptr<CloudSession> session, std::unique_ptr<PushMessaging> tokens);
    void SetHandlers(std::function<void(const PushMessage&)> onMessage,
                     std::function<void(const std::string& token)> onToken) override;
    void ClearHandlers() override;
    void RequestPermission(std::function<void()> done) override;
    void Update(double dt) override;

private:
    void Poll();

    std::shared_ptr<CloudSession> m_session;
    std::unique_ptr<PushMessaging> m_tokens;
    // The token arrives on the stand-in's worker; the rest lives on the main thread.
    struct Shared {
        std::mutex mutex;
        std::string token;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::function<void(const PushMessage&)> m_onMessage;
    std::string m_registered;  // the token the server holds
    double m_untilPoll = 0;
    bool m_busy = false;
    bool m_pollFailing = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

// A message of the server's queue in the platform's form; nullopt when it is not an object.
std::optional<PushMessage> PushMessageFromJson(const nlohmann::json& message);

// The server's /config over the defaults: a fetched value of the default's type
// replaces it; one of another type is refused and logged.
class ServerRemoteConfig : public RemoteConfigService {
public:
    explicit ServerRemoteConfig(std::shared_ptr<CloudSession> session) : m_session(std::move(session)) {}
    void SetDefaults(const RemoteConfigDefaults& defaults) override { m_defaults = defaults; }
    void FetchAndActivate(std::function<void(TaskOutcome, const std::string& error)> done) override;
    std::string GetString(const std::string& key) const override;
    bool GetBool(const std::string& key) const override;
    FetchInfo Info() const override { return m_info; }

private:
    const RemoteValue* Find(const std::string& key) const;

    std::shared_ptr<CloudSession> m_session;
    RemoteConfigDefaults m_defaults;
    RemoteConfigDefaults m_fetched;
    FetchInfo m_info;
};

// A fetched configuration value in the type of its default; nullopt when it has another.
std::optional<RemoteValue> RemoteValueLike(const RemoteValue& defaultValue, const nlohmann::json& fetched);

}  // namespace reel
