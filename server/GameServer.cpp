/*
 * Answers the HTTP requests of the game's cloud by reading and changing JSON entries in Storage,
 * inside transactions. A request passes a pre-routing hook that starts its clock, then a route
 * handler wrapped in Guard, which turns a thrown HttpError or storage failure into a JSON reply,
 * and last the logger. Handlers that need a caller go through Authenticate, which finds the
 * session by the digest of the bearer token; database routes add Resolve for the path rules and,
 * for changes, Write. The limiters, the password semaphore and the settings are shared by all
 * request threads.
 */
#include "server/GameServer.h"

#include "server/Crypto.h"
#include "server/DbPath.h"

#include "engine/base/Log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <semaphore>
#include <sstream>

namespace server {
namespace {

using json = nlohmann::ordered_json;
constexpr std::string_view kTag = "Server";

// Collections of the storage.
const std::string kDocs = "db";
// Keyed by the digest of the bearer token; the value holds "uid" and, after a social login,
// "socialId".
const std::string kSessions = "sessions";
// Keyed by the registered name; the value holds "socialId" and the password hash under "password".
const std::string kAccounts = "accounts";
// Keyed by uid with one token per user, so a later PUT replaces the earlier token.
const std::string kPushTokens = "push_tokens";
// Keyed by uid; the value is a JSON array, oldest message first.
const std::string kPushQueue = "push_queue";

constexpr std::size_t kMaxQueuedMessages = 100;
// The reasons the game offers for a report, as it sends them.
constexpr std::string_view kReportReasons[] = {"wrong_answer", "bad_picture", "typo", "other"};
constexpr std::size_t kMaxReportText = 32;
constexpr std::size_t kMaxPushToken = 4096;

// A refusal with its status; the reply is {"error": message}.
struct HttpError {
    int status;
    std::string message;
};

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, json{{"error", message}});
}

json ParseBody(const httplib::Request& req) {
    // With exceptions turned off, nlohmann returns a discarded value for bad text. A bare null or
    // number is valid here, which PUT needs for leaves and removals.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw HttpError{400, "malformed JSON"};
    return body;
}

json ParseObject(const httplib::Request& req) {
    json body = ParseBody(req);
    if (!body.is_object()) throw HttpError{400, "a JSON object is expected"};
    return body;
}

// Both bounds are inclusive and count bytes. A missing member, a null and a number get the same
// 400.
std::string TextMember(const json& body, const char* name, std::size_t minSize, std::size_t maxSize) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) throw HttpError{400, std::string("\"") + name + "\" must be text"};
    std::string text = it->get<std::string>();
    if (text.size() < minSize || text.size() > maxSize) {
        throw HttpError{400, std::string("\"") + name + "\" must have " + std::to_string(minSize) + " to " +
                                 std::to_string(maxSize) + " characters"};
    }
    return text;
}

// Gives null for a missing entry and for a damaged one alike, so a caller need only test for the
// type it expects.
json ReadJson(StorageTransaction& tx, const std::string& collection, const std::string& key) {
    const std::optional<std::string> text = tx.Get(collection, key);
    if (!text) return nullptr;
    json value = json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        engine::LogError(kTag, "stored entry " + collection + "/" + key + " is damaged; read as empty");
        return nullptr;
    }
    return value;
}

// Bytes of multi-byte UTF-8 are refused whether char is signed or not: 0xC3 is either -61, below
// 0x20, or 195, above 0x7e.
bool PrintableAscii(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// The report in a body; the uid comes from the token, never from here. Members
// the server does not know are left alone, so a newer game is not refused.
QuestionReportRow ParseReport(const json& body) {
    QuestionReportRow row;
    row.id = TextMember(body, "id", 8, 64);
    if (!ValidSegment(row.id)) throw HttpError{400, "\"id\" may hold letters, digits, \"_\" and \"-\" only"};
    const auto question = body.find("questionId");
    // The type test comes before the comparisons: 5.0 and "5" are not integers to nlohmann and
    // fail there, while 2147483647 passes and 2147483648 fails the upper bound.
    if (question == body.end() || !question->is_number_integer() || *question < 0 ||
        *question > std::numeric_limits<std::int32_t>::max()) {
        throw HttpError{400, "\"questionId\" must be a whole number from 0 to 2147483647"};
    }
    row.questionId = question->get<std::int64_t>();
    row.reason = TextMember(body, "reason", 1, kMaxReportText);
    if (std::find(std::begin(kReportReasons), std::end(kReportReasons), row.reason) == std::end(kReportReasons)) {
        throw HttpError{400, "\"reason\" must be wrong_answer, bad_picture, typo or other"};
    }
    row.appVersion = TextMember(body, "appVersion", 1, kMaxReportText);
    row.time = TextMember(body, "time", 1, kMaxReportText);
    // appVersion goes into the log line of /reports, so control characters such as a newline must
    // not get through.
    if (!PrintableAscii(row.appVersion) || !PrintableAscii(row.time)) {
        throw HttpError{400, "\"appVersion\" and \"time\" must be printable ASCII"};
    }
    return row;
}

// Thread-local so the request log can tell how long the request took.
thread_local std::chrono::steady_clock::time_point t_requestStart;

// Keeps a request to one log line of bounded length: bytes outside 0x21 to 0x7e, space included,
// become "?", and only the first 200 bytes are kept.
std::string Sanitized(std::string_view path) {
    std::string out;
    for (const char c : path.substr(0, 200)) out += (c >= 0x21 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

struct GameServer::Impl {
    Storage& storage;
    // Members are initialised in declaration order: config, files and the limiters read settings,
    // so it must stay declared ahead of them.
    ServerSettings settings;
    RemoteConfig config;
    FileStore files;
    RateLimiter authLimiter;
    RateLimiter reportUidLimiter;
    RateLimiter reportAddressLimiter;
    // Each password hash or check takes 64 MiB for a moment: only a few at once.
    std::counting_semaphore<> passwordWork{4};
    // Declared last so it is destroyed first: its route handlers capture this and use the members
    // above.
    std::unique_ptr<httplib::Server> http;

    Impl(Storage& s, ServerSettings st)
        : storage(s),
          settings(std::move(st)),
          config(settings.configFile, settings.configCheckEvery),
          files(settings.filesDir),
          authLimiter(settings.authPerMinute, settings.authBurst),
          reportUidLimiter(settings.reportsPerMinute, settings.reportBurst),
          reportAddressLimiter(settings.reportsPerMinute * 10, settings.reportBurst * 10) {
        // With only one of the two files given, the server speaks plain HTTP. A certificate that
        // fails to load shows in Valid, not as an exception.
        if (settings.certFile && settings.keyFile) {
            http = std::make_unique<httplib::SSLServer>(settings.certFile->c_str(), settings.keyFile->c_str());
        } else {
            http = std::make_unique<httplib::Server>();
        }
        Configure();
        Routes();
    }

    void Configure() {
        const int threads = std::max(1, settings.threads);
        http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
        http->set_payload_max_length(settings.maxRequestBytes);
        http->set_read_timeout(10);
        http->set_write_timeout(10);
        http->set_keep_alive_max_count(1000);
        // An idle keep-alive connection holds a request thread: let it go soon.
        http->set_keep_alive_timeout(2);
        http->set_tcp_nodelay(true);
        http->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            t_requestStart = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // A body is already there when SendError answered; writing again would replace its
            // message, for example "unknown token", with a general one.
            if (!res.body.empty()) return;
            const char* text = res.status == 404 ? "not found"
                               : res.status == 413 ? "request too large"
                               : res.status == 405 ? "method not allowed"
                                                   : "bad request";
            SendError(res, res.status, text);
        });
        http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            SendError(res, 500, "internal error");
        });
        // Paths, statuses and sizes only: tokens travel in headers and
        // passwords in bodies, and neither is ever written out.
        http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - t_requestStart)
                                    .count();
            engine::LogInfo(kTag, req.remote_addr + " " + req.method + " " + Sanitized(req.path) + " " +
                                      std::to_string(res.status) + " " + std::to_string(res.body.size()) + "B " +
                                      std::to_string(micros / 1000.0) + "ms");
        });
    }

    // Wraps a handler so every failure becomes a JSON reply.
    template <class Handler>
    httplib::Server::Handler Guard(Handler handler) {
        return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            try {
                // HttpError does not derive from std::exception, so it needs its own clause.
                // json::exception does, so its clause has to stand before the general one, or a
                // wrongly typed value would be answered with 500 instead of 400.
                handler(req, res);
            } catch (const HttpError& error) {
                SendError(res, error.status, error.message);
            } catch (const StorageConflict& error) {
                engine::LogWarning(kTag, std::string("busy: ") + error.what());
                res.set_header("Retry-After", "1");
                SendError(res, 503, "busy, try again");
            } catch (const StorageError& error) {
                engine::LogError(kTag, std::string("storage: ") + error.what());
                SendError(res, 503, "storage unavailable");
            } catch (const json::exception&) {
                SendError(res, 400, "unexpected JSON value");
            } catch (const std::exception& error) {
                engine::LogError(kTag, std::string("internal: ") + error.what());
                SendError(res, 500, "internal error");
            }
        };
    }

    template <class Work>
    auto WithPasswordWork(Work work) {
        passwordWork.acquire();
        // Frees the slot on every way out, also when work throws; otherwise four failures would
        // leave later password requests waiting for good.
        struct Release {
            std::counting_semaphore<>& semaphore;
            ~Release() { semaphore.release(); }
        } release{passwordWork};
        return work();
    }

    // Called first in the anonymous, register and login routes, before a body is parsed or a
    // password hashed, so a refused attempt stays cheap.
    void LimitSignIn(const httplib::Request& req) {
        if (!authLimiter.Allow(req.remote_addr)) throw HttpError{429, "too many sign-in attempts, wait a little"};
    }

    // The caller of a bearer token, with the digest that keys its session.
    std::pair<Caller, std::string> Authenticate(const httplib::Request& req) {
        const std::string header = req.get_header_value("Authorization");
        constexpr std::string_view prefix = "Bearer ";
        // rfind with position 0 tests the start only. The header must be exactly 71 bytes, 7 for
        // the prefix and 64 for the token; anything else is refused without a storage lookup.
        if (header.rfind(prefix, 0) != 0 || header.size() != prefix.size() + 64) {
            throw HttpError{401, "a bearer token is required"};
        }
        const std::string digest = TokenDigest(std::string_view(header).substr(prefix.size()));
        const json session = RunTransaction(
            storage, [&](StorageTransaction& tx) { return ReadJson(tx, kSessions, digest); }, Access::ReadOnly);
        // The contains test must precede the [] on a const value, as nlohmann does not define that
        // lookup for an absent key.
        if (!session.is_object() || !session.contains("uid") || !session["uid"].is_string()) {
            throw HttpError{401, "unknown token"};
        }
        Caller caller;
        caller.uid = session["uid"].get<std::string>();
        if (session.contains("socialId") && session["socialId"].is_string()) {
            caller.socialId = session["socialId"].get<std::string>();
        }
        return {caller, digest};
    }

    void Routes() {
        http->Get("/health", Guard([](const httplib::Request&, httplib::Response& res) {
            SendJson(res, 200, json{{"status", "ok"}});
        }));

        http->Post("/auth/anonymous", Guard([this](const httplib::Request& req, httplib::Response& res) {
            LimitSignIn(req);
            const std::string uid = RandomHex(16);
            const std::string token = RandomHex(32);
            // The session is filed under the digest that Authenticate computes again from the
            // header, so both must use TokenDigest. The token itself appears only in the reply.
            RunTransaction(storage, [&](StorageTransaction& tx) {
                tx.Put(kSessions, TokenDigest(token), json{{"uid", uid}}.dump());
            });
            SendJson(res, 200, json{{"uid", uid}, {"token", token}});
        }));

        http->Post("/auth/social/register", Guard([this](const httplib::Request& req, httplib::Response& res) {
            LimitSignIn(req);
            const json body = ParseObject(req);
            const std::string name = TextMember(body, "name", 3, 64);
            if (!ValidSegment(name)) throw HttpError{400, "\"name\" may hold letters, digits, \"_\" and \"-\" only"};
            const std::string password = TextMember(body, "password", 8, 128);
            const std::string hash = WithPasswordWork([&] { return HashPassword(password); });  // outside any transaction
            const std::string socialId = RandomHex(12);
            const bool created = RunTransaction(storage, [&](StorageTransaction& tx) {
                // Get rather than ReadJson: a damaged entry would read as null there and its name
                // could be registered again. The check and the Put share one transaction so that
                // they belong together.
                if (tx.Get(kAccounts, name)) return false;
                tx.Put(kAccounts, name, json{{"socialId", socialId}, {"password", hash}}.dump());
                return true;
            });
            if (!created) throw HttpError{409, "that name is taken"};
            SendJson(res, 201, json{{"socialId", socialId}});
        }));

        http->Post("/auth/social/login", Guard([this](const httplib::Request& req, httplib::Response& res) {
            LimitSignIn(req);
            // A login needs an existing session; it attaches the account to that session and
            // issues no new token.
            const std::string digest = Authenticate(req).second;
            const json body = ParseObject(req);
            const std::string name = TextMember(body, "name", 1, 64);
            const std::string password = TextMember(body, "password", 1, 128);
            // A name that fails the segment test skips the lookup and goes on as an unknown one,
            // so it ends in the same 401 and not in a 400.
            const json account = ValidSegment(name)
                                     ? RunTransaction(
                                           storage, [&](StorageTransaction& tx) { return ReadJson(tx, kAccounts, name); },
                                           Access::ReadOnly)
                                     : json();
            // The same answer for an unknown name and a wrong password.
            std::string stored = account.is_object() ? account.value("password", std::string()) : std::string();
            const bool known = !stored.empty();
            // An unknown name costs as much as a wrong password, so timing does not tell names apart.
            static const std::string unknownName = HashPassword("no such account");
            if (!known) stored = unknownName;
            // CheckPassword has to stand first: with !known in front, short-circuiting would skip
            // the costly check for unknown names. !known is still needed, as a password matching
            // the substitute hash must not pass.
            if (!WithPasswordWork([&] { return CheckPassword(stored, password); }) || !known) {
                throw HttpError{401, "wrong name or password"};
            }
            const std::string socialId = account.value("socialId", std::string());
            RunTransaction(storage, [&](StorageTransaction& tx) {
                // The session is read again because the password check ran outside a transaction
                // and the entry may have changed meanwhile. Only socialId is set, so a second
                // login replaces the first account and uid stays.
                json session = ReadJson(tx, kSessions, digest);
                if (!session.is_object()) throw HttpError{401, "unknown token"};
                session["socialId"] = socialId;
                tx.Put(kSessions, digest, session.dump());
            });
            SendJson(res, 200, json{{"socialId", socialId}});
        }));

        http->Post("/auth/social/logout", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const std::string digest = Authenticate(req).second;
            RunTransaction(storage, [&](StorageTransaction& tx) {
                json session = ReadJson(tx, kSessions, digest);
                if (!session.is_object()) return;
                // The rest of the session stays, so the token keeps working for the same uid;
                // erasing an absent member does nothing.
                session.erase("socialId");
                tx.Put(kSessions, digest, session.dump());
            });
            SendJson(res, 200, json::object());
        }));

        http->Get("/auth/me", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const Caller caller = Authenticate(req).first;
            json out{{"uid", caller.uid}};
            if (!caller.socialId.empty()) out["socialId"] = caller.socialId;
            SendJson(res, 200, out);
        }));

        // The group captures the path without "/db/" and ".json": "/db/uc_users/u1/coins.json"
        // gives "uc_users/u1/coins", which Resolve splits and checks.
        const std::string dbPattern = R"(/db/(.+)\.json)";
        http->Get(dbPattern, Guard([this](const httplib::Request& req, httplib::Response& res) {
            const DocRef ref = Resolve(req);
            const json value = RunTransaction(
                storage, [&](StorageTransaction& tx) { return ValueAt(ReadJson(tx, kDocs, ref.key), ref.inner); },
                Access::ReadOnly);
            SendJson(res, 200, value);
        }));
        http->Put(dbPattern, Guard([this](const httplib::Request& req, httplib::Response& res) {
            Caller caller;
            const DocRef ref = Resolve(req, &caller);
            json value = ParseBody(req);
            SendJson(res, 200, Write(caller, ref, [&](json& doc) { SetAt(doc, ref.inner, value); }));
        }));
        http->Patch(dbPattern, Guard([this](const httplib::Request& req, httplib::Response& res) {
            Caller caller;
            const DocRef ref = Resolve(req, &caller);
            const json children = ParseObject(req);
            // Names are checked here because they become path segments without passing
            // ParseDbPath.
            for (const auto& [name, child] : children.items()) {
                if (!ValidSegment(name)) throw HttpError{400, "bad child name"};
            }
            SendJson(res, 200, Write(caller, ref, [&](json& doc) {
                // Siblings not named stay: at inner path a, the body {"x":1,"y":null} sets a/x to
                // 1 and removes a/y. All children go through one Write, so one size check covers
                // the result.
                for (const auto& [name, child] : children.items()) {
                    std::vector<std::string> inner = ref.inner;
                    inner.push_back(name);
                    SetAt(doc, inner, child);
                }
            }));
        }));
        http->Delete(dbPattern, Guard([this](const httplib::Request& req, httplib::Response& res) {
            Caller caller;
            const DocRef ref = Resolve(req, &caller);
            Write(caller, ref, [&](json& doc) { SetAt(doc, ref.inner, nullptr); });
            SendJson(res, 200, nullptr);
        }));

        http->Post("/account/resolve", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const Caller caller = Authenticate(req).first;
            const json body = ParseObject(req);
            const std::string appId = TextMember(body, "appId", 1, 128);
            if (!ValidSegment(appId)) throw HttpError{400, "bad \"appId\""};
            const auto mode = body.find("mode");
            // 1.0 and "1" fail the integer test, leaving 0 for dropping the older record and 1 for
            // merging it.
            if (mode == body.end() || !mode->is_number_integer() || (*mode != 0 && *mode != 1)) {
                throw HttpError{400, "\"mode\" must be 0 or 1"};
            }
            if (caller.socialId.empty()) throw HttpError{403, "not logged in to a social account"};
            SendJson(res, 200, ResolveAccount(caller, appId, mode->get<int>() == 1));
        }));

        http->Put("/push/token", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const Caller caller = Authenticate(req).first;
            const std::string token = TextMember(ParseObject(req), "token", 1, kMaxPushToken);
            RunTransaction(storage, [&](StorageTransaction& tx) { tx.Put(kPushTokens, caller.uid, json{{"token", token}}.dump()); });
            SendJson(res, 200, json::object());
        }));
        http->Get("/push/messages", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const Caller caller = Authenticate(req).first;
            // Taken and removed together: a message is handed out once.
            const json messages = RunTransaction(storage, [&](StorageTransaction& tx) {
                json queue = ReadJson(tx, kPushQueue, caller.uid);
                if (!queue.is_array()) return json::array();
                // The removal is why this transaction is not opened as ReadOnly like the other
                // lookups.
                tx.Remove(kPushQueue, caller.uid);
                return queue;
            });
            SendJson(res, 200, json{{"messages", messages}});
        }));

        // A question report: one row of the reports table. The device's id makes
        // a resend (its reply was lost) a no-op that still answers 2xx.
        http->Post("/reports", Guard([this](const httplib::Request& req, httplib::Response& res) {
            // Tested first, so an oversized report costs neither a session lookup nor a share of
            // the limits.
            if (req.body.size() > settings.maxReportBytes) throw HttpError{413, "report too large"};
            const Caller caller = Authenticate(req).first;
            // With || the address limiter is not asked once the uid limiter has refused. Both come
            // before parsing, so malformed reports count as well.
            if (!reportUidLimiter.Allow(caller.uid) || !reportAddressLimiter.Allow(req.remote_addr)) {
                throw HttpError{429, "too many reports, wait a little"};
            }
            QuestionReportRow row = ParseReport(ParseObject(req));
            row.uid = caller.uid;
            row.receivedAt =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
            const bool stored = RunTransaction(storage, [&](StorageTransaction& tx) { return tx.AddReport(row); });
            engine::LogInfo(kTag, "report " + row.id + " of question " + std::to_string(row.questionId) + " (" +
                                      row.reason + ", " + row.appVersion + ") from " + caller.uid +
                                      (stored ? "" : ": already kept"));
            SendJson(res, stored ? 201 : 200, json{{"id", row.id}});
        }));

        http->Get("/config", Guard([this](const httplib::Request&, httplib::Response& res) {
            SendJson(res, 200, config.Values());
        }));

        http->Get(R"(/files/(.+))", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const std::optional<std::filesystem::path> file = files.Resolve(req.matches[1].str());
            if (!file) throw HttpError{404, "no such file"};
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(*file, ec);
            if (ec) throw HttpError{404, "no such file"};
            // Tested before the string below is allocated, since the whole file is held in memory.
            if (size > settings.maxFileBytes) throw HttpError{413, "file too large to serve"};
            std::ifstream in(*file, std::ios::binary);
            std::string content(static_cast<std::size_t>(size), '\0');
            // Fails when the file could not be opened or has become shorter than size; an empty
            // file reads zero bytes and succeeds.
            if (!in.read(content.data(), static_cast<std::streamsize>(size))) throw HttpError{500, "cannot read file"};
            res.set_content(std::move(content), "application/octet-stream");
        }));
    }

    DocRef Resolve(const httplib::Request& req, Caller* who = nullptr) {
        // The order decides which refusal wins: 401 for the token, then 400 for the path, then 403
        // for the rules.
        const Caller caller = Authenticate(req).first;
        if (who) *who = caller;
        const auto segments = ParseDbPath(req.matches[1].str());
        if (!segments) throw HttpError{400, "bad database path"};
        std::optional<DocRef> ref = Authorize(*segments, caller);
        if (!ref) throw HttpError{403, "not allowed"};
        return *ref;
    }

    // Changes one document in one transaction; the value now at the path.
    template <class Change>
    json Write(const Caller& caller, const DocRef& ref, Change change) {
        // change edits the document in memory only; the mapping check and the size check both run
        // on its result before anything is put.
        return RunTransaction(storage, [&](StorageTransaction& tx) {
            json doc = ReadJson(tx, kDocs, ref.key);
            const json before = MappedUid(doc);
            change(doc);
            // A mapping names the caller or stays as it was: pointing an account
            // at someone else's record would let the account settle take it.
            if (ref.key.rfind("uc_ids/", 0) == 0) {
                const json after = MappedUid(doc);
                // With "a" mapped and caller "b", writing "b", keeping "a" and removing the uid
                // all pass, while "c" or a number gets 403.
                if (after != before && !after.is_null() && after != caller.uid) {
                    throw HttpError{403, "a mapping may only name your own uid"};
                }
            }
            Store(tx, ref.key, doc);
            return ValueAt(doc, ref.inner);
        });
    }

    // Null stands for no mapping: an absent document, one that is not an object, or one without
    // "uid".
    static json MappedUid(const json& doc) {
        return doc.is_object() && doc.contains("uid") ? doc["uid"] : json();
    }

    void Store(StorageTransaction& tx, const std::string& key, const json& doc) {
        // A null document removes its entry, so null is never kept as a stored text.
        if (doc.is_null()) {
            tx.Remove(kDocs, key);
            return;
        }
        std::string text = doc.dump();
        // The limit applies to the serialised text; by default 262144 bytes pass and 262145 do
        // not.
        if (text.size() > settings.maxDocumentBytes) throw HttpError{413, "record too large"};
        tx.Put(kDocs, key, text);
    }

    // The account check's conflict settled in one transaction: with merge, the
    // older record's children (less "token" and "afid") are copied over this
    // one's; then the account maps to this uid and the older record is gone.
    json ResolveAccount(const Caller& caller, const std::string& appId, bool merge) {
        // These keys do not pass Authorize: the route has tested appId, and the two ids come from
        // the caller's session.
        const std::string idsKey = "uc_ids/fbId/" + appId + "/" + caller.socialId;
        const std::string ownKey = "uc_users/" + caller.uid;
        return RunTransaction(storage, [&](StorageTransaction& tx) {
            json ids = ReadJson(tx, kDocs, idsKey);
            if (!ids.is_object()) throw HttpError{404, "the account is not mapped"};
            const std::string oldUid = ids.contains("uid") && ids["uid"].is_string() ? ids["uid"].get<std::string>() : "";
            json record = ReadJson(tx, kDocs, ownKey);
            json out{{"uid", caller.uid}, {"oldUid", oldUid}, {"merged", false}};
            // When the mapping already names the caller, both keys are the same entry and the
            // Remove below would delete the caller's own record. oldUid comes from a stored
            // document, so its form is tested before it goes into a key.
            if (!oldUid.empty() && oldUid != caller.uid && ValidSegment(oldUid)) {
                const std::string oldKey = "uc_users/" + oldUid;
                const json old = ReadJson(tx, kDocs, oldKey);
                if (merge && old.is_object()) {
                    if (!record.is_object()) record = json::object();
                    for (const auto& [name, child] : old.items()) {
                        // Children are replaced whole, not merged deeper: own {"a":1,"b":2} and
                        // old {"b":3,"token":"x"} give {"a":1,"b":3}. The caller's own "token" and
                        // "afid" stay.
                        if (name != "token" && name != "afid") record[name] = child;
                    }
                    // Stored before the old record is removed: if the merged record is too large,
                    // Store throws 413 and the Remove is not reached.
                    Store(tx, ownKey, record);
                    out["merged"] = true;
                }
                // Also reached without merge, which gives up the older record and keeps the
                // caller's as it is.
                tx.Remove(kDocs, oldKey);
            }
            ids["uid"] = caller.uid;
            Store(tx, idsKey, ids);
            out["record"] = record;
            return out;
        });
    }
};

GameServer::GameServer(Storage& storage, ServerSettings settings)
    : m_impl(std::make_unique<Impl>(storage, std::move(settings))) {}

// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
GameServer::~GameServer() = default;

bool GameServer::Valid() const { return m_impl->http->is_valid(); }

int GameServer::Bind(const std::string& host, int port) {
    if (port == 0) return m_impl->http->bind_to_any_port(host);
    return m_impl->http->bind_to_port(host, port) ? port : -1;
}

// Needs a successful Bind first and blocks its thread until Stop, which therefore has to come from
// another one.
bool GameServer::Serve() { return m_impl->http->listen_after_bind(); }

void GameServer::Stop() { m_impl->http->stop(); }

bool GameServer::Running() const { return m_impl->http->is_running(); }

void QueuePushMessage(Storage& storage, const std::string& uid, const std::string& messageJson) {
    const json message = json::parse(messageJson, nullptr, false);
    // Thrown as std::invalid_argument and not as HttpError, since no Guard stands around this
    // call.
    if (message.is_discarded() || !message.is_object()) throw std::invalid_argument("the message must be a JSON object");
    if (!ValidSegment(uid)) throw std::invalid_argument("bad uid");
    RunTransaction(storage, [&](StorageTransaction& tx) {
        json queue = ReadJson(tx, kPushQueue, uid);
        if (!queue.is_array()) queue = json::array();
        // The oldest go first when a device has not fetched for a long time.
        while (queue.size() >= kMaxQueuedMessages) queue.erase(queue.begin());
        // At least one place is free here: a queue of 100 has lost its oldest message and grows
        // from 99 back to 100.
        queue.push_back(message);
        tx.Put(kPushQueue, uid, queue.dump());
    });
}

}  // namespace server
