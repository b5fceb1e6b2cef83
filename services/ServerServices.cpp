/*
 * Carries the game's social login, cloud sign-in, database, files, question reports, push messages
 * and remote configuration over HTTP to one game server. The server-backed services share one
 * CloudSession, which holds the server address, the user id, the bearer token and the social id;
 * sign-in fills it, and later requests carry its token. Most calls go through
 * CloudSession::Request, which turns a web answer into a JSON reply, while file downloads use the
 * web client directly. Sign-in must come first, since social login, reports and push polling do
 * nothing useful without a token. Replies may arrive after the services ended, so callbacks that
 * need a service or the session check a weak pointer first.
 */
#include "services/ServerServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"

namespace reel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kTag = "ServerCloud";

// Sign-in and database calls are small; a stuck server must not hold the game.
constexpr double kRequestSeconds = 10;

// Picks the most telling reason: the server's own "error" text, then the web client's error, then
// the bare status, so a 503 with neither reads "HTTP 503".
std::string ReasonOf(const engine::WebResponse& response, const json& body) {
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
    if (!response.error.empty()) return response.error;
    return "HTTP " + std::to_string(response.status);
}

}  // namespace

// Starts from the local set and replaces only the services the game server offers; whatever is not
// replaced here stays local. The services made here get the same session, so one sign-in counts
// for them all.
ServiceSet MakeServerServices(const TestAdStage& stage, const std::string& serverUrl) {
    ServiceSet set = MakeLocalServices(stage);
    auto session = std::make_shared<CloudSession>(serverUrl);
    set.social = std::make_unique<ServerSocialNetwork>(session);
    set.cloudPlatform = std::make_unique<ServerCloudPlatform>(session);
    set.auth = std::make_unique<ServerCloudAuth>(session);
    set.remoteConfig = std::make_unique<ServerRemoteConfig>(session);
    set.database = std::make_unique<ServerDatabase>(session);
    set.files = std::make_unique<ServerFileStore>(session);
    set.reports = std::make_unique<ServerReportChannel>(session);
    // The local messaging service is wrapped, not dropped: it goes on supplying the registration
    // token and the permission request, while the messages come from the server. Its pointer is
    // moved into the new object before the assignment replaces it.
    set.messaging = std::make_unique<ServerPushMessaging>(session, std::move(set.messaging));
    return set;
}

// --- Session ---

CloudSession::CloudSession(std::string serverUrl) : m_url(std::move(serverUrl)) {
    while (!m_url.empty() && m_url.back() == '/') m_url.pop_back();
}

// Sends one call and hands its outcome to done, which may be empty. The reply callback holds
// nothing of the session, so it can still run after the session is gone; callers that need the
// session or themselves must guard for that.
void CloudSession::Request(const std::string& method, const std::string& path,
                           const std::optional<json>& body, Done done) const {
    // Without an engine, done runs before Request returns, so callers must have their own state
    // set before they call.
    if (!engine::Engine::HasInstance()) {
        if (done) done(Reply{false, 0, json(), "no engine"});
        return;
    }
    engine::WebRequestOptions options;
    options.timeoutSeconds = kRequestSeconds;
    // The token is taken at the time of the call, so a request made before sign-in goes out with
    // an empty one.
    options.bearerToken = m_token;
    auto onReply = [done = std::move(done)](const engine::WebResponse& response) {
        Reply reply;
        reply.status = response.status;
        const std::string text = response.Text();
        reply.body = json::parse(text, nullptr, false);
        if (reply.body.is_discarded()) reply.body = json();
        // The body is already null when the text does not parse, so a valid "null" reply would
        // look the same. Parsing again tells them apart: "null" counts as an answer, while an
        // empty or broken text does not.
        const bool parsed = !text.empty() && !json::parse(text, nullptr, false).is_discarded();
        // Success needs all three: the transfer worked, the status is 200 to 299 and the text is
        // JSON. A 204 with an empty body therefore has ok false, though its status is still passed
        // on.
        reply.ok = response.ok && response.status >= 200 && response.status < 300 && parsed;
        if (!reply.ok) reply.error = response.ok && !parsed ? "the server's reply is not JSON" : ReasonOf(response, reply.body);
        if (done) done(reply);
    };
    engine::WebClient& web = engine::Engine::Instance().Web();
    const std::string url = m_url + path;
    const std::string payload = body ? body->dump() : std::string();
    // The method is matched by its exact text, and anything other than these four names is sent as
    // a DELETE. GET and DELETE leave the payload out.
    if (method == "GET") web.Get(url, std::move(onReply), options);
    else if (method == "POST") web.Post(url, payload, std::move(onReply), options);
    else if (method == "PUT") web.Put(url, payload, std::move(onReply), options);
    else if (method == "PATCH") web.Patch(url, payload, std::move(onReply), options);
    else web.Delete(url, std::move(onReply), options);
}

// Changes the memory only; Save must follow for the sign-in to outlast the process.
void CloudSession::SetSignedIn(std::string uid, std::string token) {
    m_uid = std::move(uid);
    m_token = std::move(token);
}

// Empty when there is no engine to name the data folder; the callers test for that before they
// touch the disk.
fs::path CloudSession::SessionFile() const {
    return engine::Engine::HasInstance() ? engine::Engine::Instance().DataDir() / kCloudSessionFile : fs::path{};
}

// True only when the file holds a non-empty user id and token issued for this very server. It does
// not ask the server whether the token still counts; SignInAnonymously does that next.
bool CloudSession::LoadSaved() {
    const fs::path file = SessionFile();
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const json saved = json::parse(text.str(), nullptr, false);
    // Each field is checked for presence and type before it is read, since the typed get calls
    // below would throw on a mismatch.
    if (!saved.is_object() || !saved.contains("server") || !saved["server"].is_string() || !saved.contains("uid") ||
        !saved["uid"].is_string() || !saved.contains("token") || !saved["token"].is_string()) {
        engine::LogWarning(kTag, "the saved cloud session is damaged; signing in afresh");
        return false;
    }
    // A token belongs to the server that gave it out, so a session kept for another address is
    // passed over without a warning. The comparison works on the address with its trailing slashes
    // removed, as the constructor stores it.
    if (saved["server"].get<std::string>() != m_url) return false;
    SetSignedIn(saved["uid"].get<std::string>(), saved["token"].get<std::string>());
    return !m_uid.empty() && !m_token.empty();
}

// Writes a ".part" file beside the real one and renames it into place, so a write that breaks off
// leaves the previous session file as it was. False means nothing new was kept.
bool CloudSession::Save() const {
    const fs::path file = SessionFile();
    if (file.empty()) return false;
    // The social id is left out: the server reports it again through "/auth/me" at the next start.
    const std::string text = json{{"server", m_url}, {"uid", m_uid}, {"token", m_token}}.dump();
    const fs::path part = fs::path(file.string() + ".part");
    // Owner-only from the first byte: the token is the account.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool ok = fd >= 0;
    if (ok) {
        // The mode given to open applies only to a newly created file, so fchmod also narrows a
        // ".part" file left from earlier, before the token is written. A short write counts as a
        // failure, and fsync puts the data on disk before the rename makes it the session.
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
             ::fsync(fd) == 0;
        // close stands first so that it runs even when a step above failed; its own failure also
        // fails the save.
        ok = ::close(fd) == 0 && ok;
    }
    std::error_code ec;
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) {
        fs::remove(part, ec);
        engine::LogError(kTag, "cannot keep the cloud session in " + file.string());
        return false;
    }
    return true;
}

// Drops the session from memory and disk. The token must be gone before a fresh sign-in, or that
// request would carry the rejected one, and the file must go so the next start does not load it
// again.
void CloudSession::Forget() {
    m_uid.clear();
    m_token.clear();
    m_socialId.clear();
    std::error_code ec;
    const fs::path file = SessionFile();
    if (!file.empty()) fs::remove(file, ec);
}

// --- Platform ---

void ServerCloudPlatform::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // A failed health check, whatever its cause, is reported as UnavailableOther; the reason
    // itself goes only to the log.
    m_session->Request("GET", "/health", std::nullopt, [done = std::move(done)](const CloudSession::Reply& reply) {
        if (!reply.ok) engine::LogWarning(kTag, "the game server does not answer: " + reply.error);
        if (done) done(reply.ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

// --- Sign-in ---

void ServerCloudAuth::SetHandlers(std::function<void(const std::optional<CloudUser>&)> stateChanged,
                                  std::function<void()> idTokenChanged) {
    (void)idTokenChanged;  // tokens do not change under a running game here
    m_stateChanged = std::move(stateChanged);
}

void ServerCloudAuth::ClearHandlers() { m_stateChanged = nullptr; }

// Keeps the same user across starts: a saved session is confirmed with "/auth/me", and a new user
// is made only when nothing usable is saved or the server answers 401. Any other failure, such as
// a timeout, ends as Faulted and leaves the saved file alone, so being offline does not cost the
// player the account.
void ServerCloudAuth::SignInAnonymously(std::function<void(const SignInResult&)> done) {
    if (!m_session->LoadSaved()) {
        SignInFresh(std::move(done));
        return;
    }
    std::weak_ptr<CloudSession> weak = m_session;
    // The lambda is mutable because done is moved on to SignInFresh in the 401 case.
    m_session->Request("GET", "/auth/me", std::nullopt, [this, weak, done = std::move(done)](const CloudSession::Reply& reply) mutable {
        auto session = weak.lock();
        if (!session) return;  // the services ended meanwhile
        if (reply.status == 401) {
            engine::LogInfo(kTag, "the server no longer knows this device's token; signing in afresh");
            session->Forget();
            SignInFresh(std::move(done));
            return;
        }
        // The server must name the same user as the saved file; a different or absent id fails the
        // check instead of switching the user.
        if (!reply.ok || !reply.body.is_object() || reply.body.value("uid", std::string()) != session->Uid()) {
            if (done) done(SignInResult{TaskOutcome::Faulted, {}, "sign-in check failed: " + reply.error});
            return;
        }
        session->SetSocialId(reply.body.value("socialId", std::string()));
        Finish(done);
    });
}

// Asks the server for a new user. Both id and token must be present and non-empty, else the
// session is left unchanged and the outcome is Faulted.
void ServerCloudAuth::SignInFresh(std::function<void(const SignInResult&)> done) {
    std::weak_ptr<CloudSession> weak = m_session;
    m_session->Request("POST", "/auth/anonymous", std::nullopt, [this, weak, done = std::move(done)](const CloudSession::Reply& reply) {
        auto session = weak.lock();
        if (!session) return;
        const std::string uid = reply.body.is_object() ? reply.body.value("uid", std::string()) : std::string();
        const std::string token = reply.body.is_object() ? reply.body.value("token", std::string()) : std::string();
        if (!reply.ok || uid.empty() || token.empty()) {
            if (done) done(SignInResult{TaskOutcome::Faulted, {}, "anonymous sign-in failed: " + reply.error});
            return;
        }
        // The session is filled before Finish, which reads the user id from it. If Save fails it
        // logs the error, and the sign-in still holds for this run.
        session->SetSignedIn(uid, token);
        session->SetSocialId({});
        session->Save();
        Finish(done);
    });
}

// The common end of both sign-in paths. The session must already hold the user.
void ServerCloudAuth::Finish(const std::function<void(const SignInResult&)>& done) {
    SignInResult result;
    result.outcome = TaskOutcome::Completed;
    result.user.uid = m_session->Uid();
    // The state listener hears of the user before the task completes.
    if (m_stateChanged) m_stateChanged(result.user);
    if (done) done(result);
}

// --- Social network ---

void ServerSocialNetwork::LogOut() {
    if (m_session->SocialId().empty()) return;
    // Cleared before the request goes out, so the game counts as logged out at once; a server that
    // fails to answer is only logged.
    m_session->SetSocialId({});
    m_session->Request("POST", "/auth/social/logout", json::object(), [](const CloudSession::Reply& reply) {
        if (!reply.ok) engine::LogWarning(kTag, "the server did not take the logout: " + reply.error);
    });
}

// Links a social account to the signed-in device, so a game server token is needed first. With
// create set, the account is registered and then logged in with the same credentials; a failed
// registration ends there with the server's reason.
void ServerSocialNetwork::LogIn(const std::string& name, const std::string& password, bool create,
                                std::function<void(bool ok, const std::string& reason)> done) {
    if (m_session->Token().empty()) {
        if (done) done(false, "not signed in to the game server");
        return;
    }
    json credentials{{"name", name}, {"password", password}};
    if (!create) {
        SendLogIn(credentials, std::move(done));
        return;
    }
    std::weak_ptr<CloudSession> weak = m_session;
    m_session->Request("POST", "/auth/social/register", credentials,
                       [this, weak, credentials, done = std::move(done)](const CloudSession::Reply& reply) mutable {
                           if (!weak.lock()) return;
                           if (!reply.ok) {
                               if (done) done(false, reply.error);
                               return;
                           }
                           SendLogIn(credentials, std::move(done));
                       });
}

// Counts as a login only when the reply is ok and brings a non-empty "socialId"; otherwise the
// session's social id stays as it was.
void ServerSocialNetwork::SendLogIn(const json& credentials, std::function<void(bool, const std::string&)> done) {
    std::weak_ptr<CloudSession> weak = m_session;
    m_session->Request("POST", "/auth/social/login", credentials, [weak, done = std::move(done)](const CloudSession::Reply& reply) {
        auto session = weak.lock();
        if (!session) return;
        const std::string socialId = reply.body.is_object() ? reply.body.value("socialId", std::string()) : std::string();
        if (reply.ok && !socialId.empty()) session->SetSocialId(socialId);
        if (done) done(reply.ok && !socialId.empty(), reply.ok ? "the server sent no account id" : reply.error);
    });
}

// --- Database ---

void ServerDatabase::Enqueue(Call call) {
    // Database calls go out one at a time in the order they were made, so a later write to a path
    // cannot overtake an earlier one. With two writes A and B, A is sent at once and B waits until
    // A's reply has been handled.
    m_queue->calls.push_back(std::move(call));
    if (!m_queue->busy) SendNext(m_session, m_queue);
}

// Sends the front call, and its reply sends the next, until the queue is empty and busy falls back
// to false. It works on the session and queue rather than on the service, so a reply does not need
// the ServerDatabase object.
void ServerDatabase::SendNext(const std::shared_ptr<CloudSession>& session, const std::shared_ptr<Queue>& queue) {
    if (queue->calls.empty()) {
        queue->busy = false;
        return;
    }
    queue->busy = true;
    Call call = std::move(queue->calls.front());
    queue->calls.pop_front();
    // Weak pointers keep a pending reply from holding the session and queue alive; once either is
    // gone, the chain stops.
    std::weak_ptr<CloudSession> weakSession = session;
    std::weak_ptr<Queue> weakQueue = queue;
    session->Request(call.method, call.path, call.body,
                     [weakSession, weakQueue, done = std::move(call.done)](const CloudSession::Reply& reply) {
                         DbResult result;
                         result.outcome = reply.ok ? TaskOutcome::Completed : TaskOutcome::Faulted;
                         result.value = reply.body;
                         if (!reply.ok) result.error = reply.error;
                         // busy is still true while done runs, so a call made from inside it only
                         // joins the queue and is sent by the SendNext below. A failed call does
                         // not stop those behind it.
                         if (done) done(result);
                         auto session = weakSession.lock();
                         auto queue = weakQueue.lock();
                         if (session && queue) SendNext(session, queue);
                     });
}

// The path gets a fixed prefix and suffix: "a/b" is asked for as "/db/a/b.json".
void ServerDatabase::Get(const std::string& path, DbDone done) {
    Enqueue({"GET", "/db/" + path + ".json", std::nullopt, std::move(done)});
}
void ServerDatabase::Set(const std::string& path, const json& value, DbDone done) {
    Enqueue({"PUT", "/db/" + path + ".json", value, std::move(done)});
}
void ServerDatabase::Update(const std::string& path, const json& children, DbDone done) {
    Enqueue({"PATCH", "/db/" + path + ".json", children, std::move(done)});
}
void ServerDatabase::Remove(const std::string& path, DbDone done) {
    Enqueue({"DELETE", "/db/" + path + ".json", std::nullopt, std::move(done)});
}
// Goes through the same queue as the reads and writes, so the server settles the accounts only
// after the calls queued earlier have been answered.
void ServerDatabase::ResolveAccount(const std::string& appId, bool mergeOld, DbDone done) {
    Enqueue({"POST", "/account/resolve", json{{"appId", appId}, {"mode", mergeOld ? 1 : 0}}, std::move(done)});
}

// --- File store ---

CloudFileStore::DownloadId ServerFileStore::Download(const std::string& objectPath, const fs::path& file,
                                                     std::function<void(const FileDownload&)> done) {
    // Returns 0 when no download was started; done has then already run with the failure.
    if (!engine::Engine::HasInstance()) {
        if (done) done(FileDownload{false, "no engine", 0});
        return 0;
    }
    engine::WebRequestOptions options;
    options.bearerToken = m_session->Token();
    options.timeoutSeconds = 120;  // resource files are larger than the database's answers
    // Bypasses CloudSession::Request because the content goes straight to a file and need not be
    // JSON. The request therefore sets its own token and a longer time limit.
    return engine::Engine::Instance().Web().GetToFile(
        m_session->ServerUrl() + "/files/" + objectPath, file, [file, done = std::move(done)](const engine::WebResponse& r) {
            FileDownload result;
            result.ok = r.ok && r.status >= 200 && r.status < 300;
            if (!result.ok) {
                result.error = !r.error.empty() ? r.error : "HTTP " + std::to_string(r.status);
            } else {
                std::error_code ec;
                // The size is taken from the file on disk; the error code form keeps a failed
                // lookup from throwing inside the callback.
                result.bytes = fs::file_size(file, ec);
            }
            if (done) done(result);
        },
        options);
}

void ServerFileStore::Cancel(DownloadId id) {
    // An id of 0 stands for a download that never started, so there is nothing to cancel.
    if (id && engine::Engine::HasInstance()) engine::Engine::Instance().Web().Cancel(id);
}

// --- Question reports ---

void ServerReportChannel::Send(const json& report, std::function<void(ReportSendOutcome, const std::string&)> done) {
    if (m_session->Token().empty()) {
        if (done) done(ReportSendOutcome::Failed, "not signed in to the game server");
        return;
    }
    // Judges by status instead of reply.ok, because only the server's acceptance matters here: a
    // 204 with an empty body is Taken although it is not JSON. 400 and 413 mean the server turned
    // this report down; everything else, such as 401, 500 or no answer at all, is Failed.
    m_session->Request("POST", "/reports", report, [done = std::move(done)](const CloudSession::Reply& reply) {
        if (!done) return;
        if (reply.status >= 200 && reply.status < 300) done(ReportSendOutcome::Taken, "");
        else if (reply.status == 400 || reply.status == 413) done(ReportSendOutcome::Refused, reply.error);
        else done(ReportSendOutcome::Failed, reply.error);
    });
}

// --- Push messages ---

std::optional<PushMessage> PushMessageFromJson(const json& message) {
    // Only a non-object is rejected. Missing parts leave their fields empty, so a message with
    // nothing but "data" still gets through with hasNotification not set here.
    if (!message.is_object()) return std::nullopt;
    // Reads a field leniently: absent or null gives an empty text, and a value that is not a
    // string gives its JSON text, so 7 becomes "7".
    auto text = [](const json& o, const char* name) {
        const auto it = o.find(name);
        if (it == o.end() || it->is_null()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    PushMessage out;
    if (const auto n = message.find("notification"); n != message.end() && n->is_object()) {
        out.hasNotification = true;
        out.title = text(*n, "title");
        out.body = text(*n, "body");
        out.channelId = text(*n, "android_channel_id");
    }
    out.from = text(message, "from");
    out.link = text(message, "link");
    // Data values become text too: {"level": 3} gives "3" under "level", and a nested object is
    // kept as its JSON text.
    if (const auto d = message.find("data"); d != message.end() && d->is_object())
        for (const auto& [key, value] : d->items()) out.data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

ServerPushMessaging::ServerPushMessaging(std::shared_ptr<CloudSession> session, std::unique_ptr<PushMessaging> tokens)
    : m_session(std::move(session)), m_tokens(std::move(tokens)) {}

// Message and token handlers take different routes: messages come from polling the server, tokens
// from the wrapped service.
void ServerPushMessaging::SetHandlers(std::function<void(const PushMessage&)> onMessage,
                                      std::function<void(const std::string& token)> onToken) {
    m_onMessage = std::move(onMessage);
    // Zero makes the first Update with a signed-in session poll at once instead of waiting a full
    // interval.
    m_untilPoll = 0;
    if (!m_tokens) return;
    // The lambda holds the shared token store, not this object, and the store has a mutex because
    // the token may arrive on another thread than the one that polls.
    m_tokens->SetHandlers({}, [shared = m_shared, onToken = std::move(onToken)](const std::string& token) {
        {
            std::lock_guard lock(shared->mutex);
            shared->token = token;
        }
        // Called after the lock is released, so a slow handler does not hold up Poll.
        if (onToken) onToken(token);
    });
}

// Without a message handler Update stops polling, and a reply already on its way finds no one to
// give its messages to.
void ServerPushMessaging::ClearHandlers() {
    m_onMessage = nullptr;
    if (m_tokens) m_tokens->ClearHandlers();
}

void ServerPushMessaging::RequestPermission(std::function<void()> done) {
    if (m_tokens) m_tokens->RequestPermission(std::move(done));
    else if (done) done();
}

// Runs the wrapped service each frame and polls when the interval has passed. No poll starts
// without a handler or a token, or while one is still under way.
void ServerPushMessaging::Update(double dt) {
    if (m_tokens) m_tokens->Update(dt);
    if (!m_onMessage || m_busy || m_session->Token().empty()) return;
    // The time counts down only while no poll is running, so the interval is measured from the end
    // of the last one and a slow server never gets overlapping polls.
    m_untilPoll -= dt;
    if (m_untilPoll > 0) return;
    // Set afresh rather than added to, so one very long frame leads to a single poll, not several
    // to catch up.
    m_untilPoll = kPollSeconds;
    Poll();
}

// Registers the device's token first if the server does not have it yet, then fetches the waiting
// messages.
void ServerPushMessaging::Poll() {
    std::string token;
    {
        std::lock_guard lock(m_shared->mutex);
        token = m_shared->token;
    }
    std::weak_ptr<int> life = m_life;
    // Set before any request, since a reply may come before Request returns; the fetch's reply
    // clears it, after a failure as well.
    m_busy = true;
    auto fetch = [this, life] {
        m_session->Request("GET", "/push/messages", std::nullopt, [this, life](const CloudSession::Reply& reply) {
            // Checked before any member is touched: life expires with this object.
            if (life.expired()) return;
            m_busy = false;
            if (!reply.ok) {
                // Once per outage: the next polls would only repeat it.
                if (!m_pollFailing) engine::LogWarning(kTag, "push messages not fetched: " + reply.error);
                m_pollFailing = true;
                return;
            }
            if (m_pollFailing) engine::LogInfo(kTag, "push messages reach the game again");
            m_pollFailing = false;
            // The reply's list is a temporary whose life the const reference extends. A body that
            // is not an object counts as no messages.
            const json& messages = reply.body.is_object() ? reply.body.value("messages", json::array()) : json::array();
            if (!messages.is_array()) return;
            for (const json& m : messages) {
                const auto message = PushMessageFromJson(m);
                if (!message) {
                    engine::LogWarning(kTag, "a push message that is not a JSON object was skipped");
                    continue;
                }
                if (m_onMessage) m_onMessage(*message);
            }
        });
    };
    // A token is handed over once and again only when it changes.
    if (token.empty() || token == m_registered) {
        fetch();
        return;
    }
    // m_registered changes only on success, so a refused token is offered again at the next poll.
    // The messages are fetched either way.
    m_session->Request("PUT", "/push/token", json{{"token", token}},
                       [this, life, token, fetch](const CloudSession::Reply& reply) {
                           if (life.expired()) return;
                           if (reply.ok) {
                               m_registered = token;
                               engine::LogInfo(kTag, "push registration token handed to the server");
                           } else {
                               engine::LogWarning(kTag, "push registration not taken: " + reply.error);
                           }
                           fetch();
                       });
}

// --- Remote configuration ---

std::optional<RemoteValue> RemoteValueLike(const RemoteValue& defaultValue, const json& fetched) {
    // Keeps a remote value only when it fits the type of the game's default, with no conversion
    // from text. For a whole-number default 5, a fetched 2.5 or "7" gives nullopt; a
    // floating-point default also accepts a plain 3.
    if (std::holds_alternative<bool>(defaultValue)) {
        if (fetched.is_boolean()) return fetched.get<bool>();
    } else if (std::holds_alternative<std::int64_t>(defaultValue)) {
        if (fetched.is_number_integer()) return fetched.get<std::int64_t>();
    } else if (std::holds_alternative<double>(defaultValue)) {
        if (fetched.is_number()) return fetched.get<double>();
    } else if (fetched.is_string()) {
        return fetched.get<std::string>();
    }
    return std::nullopt;
}

// Fetches the whole configuration and puts it in use in one step. After a failure the values of
// the last successful fetch stay in use.
void ServerRemoteConfig::FetchAndActivate(std::function<void(TaskOutcome, const std::string& error)> done) {
    std::weak_ptr<CloudSession> weak = m_session;
    m_session->Request("GET", "/config", std::nullopt, [this, weak, done = std::move(done)](const CloudSession::Reply& reply) {
        if (!weak.lock()) return;
        if (!reply.ok || !reply.body.is_object()) {
            m_info.status = LastFetchStatus::Failure;
            if (done) done(TaskOutcome::Faulted, reply.ok ? "the configuration is not an object" : reply.error);
            return;
        }
        RemoteConfigDefaults fetched;
        for (const auto& [key, value] : reply.body.items()) {
            const auto known = m_defaults.find(key);
            if (known == m_defaults.end()) {
                // A key the game has no default for keeps the server's text or number.
                if (value.is_string()) fetched[key] = value.get<std::string>();
                else if (value.is_boolean()) fetched[key] = value.get<bool>();
                else if (value.is_number_integer()) fetched[key] = value.get<std::int64_t>();
                else if (value.is_number()) fetched[key] = value.get<double>();
                // Null, list and object values match none of the cases above and are left out.
                continue;
            }
            if (auto typed = RemoteValueLike(known->second, value)) fetched[key] = *typed;
            else engine::LogWarning(kTag, "remote value " + key + " has the wrong type; its default stays");
        }
        // The new map replaces the old one as a whole, so a key the server no longer sends falls
        // back to its default.
        m_fetched = std::move(fetched);
        m_info.status = LastFetchStatus::Success;
        m_info.fetchTime = engine::Engine::HasInstance() ? engine::Engine::Instance().Clock().Now() : std::chrono::system_clock::now();
        if (done) done(TaskOutcome::Completed, "");
    });
}

// A fetched value wins over the default; null means neither exists. The pointer leads into the
// maps, so it must not be kept across a fetch.
const RemoteValue* ServerRemoteConfig::Find(const std::string& key) const {
    if (const auto it = m_fetched.find(key); it != m_fetched.end()) return &it->second;
    if (const auto it = m_defaults.find(key); it != m_defaults.end()) return &it->second;
    return nullptr;
}

std::string ServerRemoteConfig::GetString(const std::string& key) const {
    const RemoteValue* value = Find(key);
    return value ? RemoteValueText(*value) : std::string();
}

// A real bool is returned as it is. Other types go by their text, where exactly "true" or "1" is
// true, so "TRUE" and "yes" are false, as is an unknown key.
bool ServerRemoteConfig::GetBool(const std::string& key) const {
    const RemoteValue* value = Find(key);
    if (!value) return false;
    if (const bool* b = std::get_if<bool>(value)) return *b;
    const std::string text = RemoteValueText(*value);
    return text == "true" || text == "1";
}

}  // namespace reel
