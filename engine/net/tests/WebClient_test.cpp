/*
 * Exercises an HTTP client against a real server on the loopback address. The server answers on
 * its own threads, and a completion reaches the test only when the test thread drains the
 * MainThreadQueue. So a typical test starts a request, pumps the queue until the result arrives or
 * a deadline passes, and then checks the response together with the server's counters. The fixture
 * gives each test a fresh directory, server and queue.
 */
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough to prove "does not hang", far above what a healthy run needs.
constexpr auto kGenerous = 5s;

// A file that cannot be opened reads as an empty string, so a match with non-empty expected
// content also proves that the file exists.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Holds each of the 256 byte values four times, zero included, so a transfer that stops at a zero
// byte or translates line ends changes the result.
std::string BinaryBlob() {
    std::string blob;
    for (int i = 0; i < 1024; ++i) blob += static_cast<char>(i % 256);
    return blob;
}

// A loopback HTTP server on an ephemeral port, one per test.
class LoopbackServer {
public:
    LoopbackServer() {
        // The logger sees each answered request, so the count shows whether a redirect target was
        // asked or an offline request still reached the server.
        m_server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
        m_server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello reel", "text/plain");
        });
        m_server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(BinaryBlob(), "application/octet-stream");
        });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such poster", "text/plain");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so a test can tell that its request is being held right now
            // and then cancel it or destroy the client.
            ++m_slowHits;
            std::unique_lock lock(m_mutex);
            // Holds the reply until the destructor sets m_release, or for 10 s at most. That is
            // longer than the tests' own deadlines, so a client cannot pass by simply waiting for
            // the answer.
            m_released.wait_for(lock, 10s, [this] { return m_release; });
            res.set_content("late", "text/plain");
        });
        m_server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        m_server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        m_server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // No Content-Length, so only counting the bytes as they arrive catches it.
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again with a growing offset: eight pieces of 512 bytes go out
            // at offsets 0 to 3584, and the call at 4096 ends the body.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 4096) {
                    sink.done();
                } else {
                    const std::string piece(512, 'y');
                    sink.write(piece.data(), piece.size());
                }
                return true;
            });
        });
        // Tells what arrived: method, body, content type and the headers the tests set.
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string text = req.method + "|" + req.body + "|" + req.get_header_value("Content-Type") + "|" +
                               req.get_header_value("Authorization") + "|" + req.get_header_value("X-Reel");
            // The query picks the reply code, so "/echo?status=403" gives a refusal that still
            // carries the echoed text; without it the reply is 200.
            res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
            res.set_content(text, "text/plain");
        };
        m_server.Get("/echo", echo);
        m_server.Post("/echo", echo);
        m_server.Put("/echo", echo);
        m_server.Patch("/echo", echo);
        m_server.Delete("/echo", echo);
        m_server.Post("/moved", [](const httplib::Request&, httplib::Response& res) {
            // A 307 asks for the same method and body to be sent again, so a client that followed
            // it would hand the body to the second address.
            res.set_redirect("/echo", 307);
        });
        m_server.Get("/moved-get", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/echo", 302);
        });
        // Binding happens here and not on the thread, so m_port is known before a test can ask for
        // a Url. The thread then only accepts connections.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost, so wait for it.
        const auto deadline = Clock::now() + kGenerous;
        while (!m_server.is_running() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    }
    // The held "/slow" handlers are let go first. Otherwise the join would wait for the server to
    // finish them, which can take up to 10 s.
    ~LoopbackServer() {
        {
            // The flag changes under the mutex so that a handler that has just tested it, but is
            // not yet asleep, cannot miss the notification.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }
    int SlowHits() const { return m_slowHits; }
    int Requests() const { return m_requests; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Atomic because the server's threads increase the counters while the test thread reads them.
    std::atomic<int> m_slowHits{0};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
};

// A port on which nothing listens.
int ClosedPort() {
    // The zeroed address asks for port 0, which makes the system choose a free port; getsockname
    // then tells which one. The socket never listens and is closed again, so a connection to that
    // port is refused unless another process takes it meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class WebClientTest : public ::testing::Test {
protected:
    // The star turns off proxies named in the environment for libraries that honour this variable,
    // so that requests go straight to the loopback server.
    static void SetUpTestSuite() { ::setenv("no_proxy", "*", 1); }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "reel-net-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string and not a constant.
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    template <typename Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = kGenerous) {
        const auto deadline = Clock::now() + limit;
        // The condition is tested before each drain, so one that already holds returns true
        // without running any queued work. The queue is drained on the calling thread, which is
        // what makes completions run there.
        while (!done()) {
            if (Clock::now() > deadline) return false;
            queue.RunPending();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Runs one request to its end and checks it came back on this thread.
    WebResponse Fetch(WebClient& web, const std::string& url, WebRequestOptions options = {}) {
        // Stays empty until the completion runs. As that may happen only inside RunPending, a
        // value right after Get returns means the callback ran too early.
        std::optional<WebResponse> result;
        std::thread::id calledOn;
        web.Get(url, [&](const WebResponse& r) {
            calledOn = std::this_thread::get_id();
            result = r;
        }, options);
        EXPECT_FALSE(result) << "completion ran inside Get";
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); })) << url;
        EXPECT_EQ(calledOn, std::this_thread::get_id());
        // After a timeout the test has already failed; the default response keeps it from reading
        // an empty optional.
        return result.value_or(WebResponse{});
    }

    // Tests declare their client as a local, so it is gone before the queue and the server are
    // destroyed and before TearDown deletes the directory.
    fs::path dir;
    LoopbackServer server;
    MainThreadQueue queue;
};

TEST_F(WebClientTest, GetDeliversSuccessesAndFailuresThroughTheQueue) {
    const fs::path local = dir / "local.json";
    std::ofstream(local) << "{\"from\":\"disk\"}";
    WebRequestOptions small;
    small.maxBytes = 1000;

    struct Case {
        std::string name;
        std::string url;
        WebRequestOptions options;
        bool ok;
        long status;
        std::string body;   // expected body when not empty
        std::string error;  // expected part of the error when not empty
    };
    // Both addresses use the server's own open port, so the failure has to come from the refused
    // scheme and not from a connection that nobody answers.
    const std::string closedFtp = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    const std::string gopher = "gopher://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    // A status of 0 means that no HTTP reply came, which also holds for a file URL that succeeds.
    // A failed request keeps the status it got: 302 when redirects are cut off, 200 when the body
    // of 4096 bytes passes the limit of 1000.
    const std::vector<Case> cases = {
        {"text", server.Url("/text"), {}, true, 200, "hello reel", ""},
        {"bytes", server.Url("/bytes"), {}, true, 200, BinaryBlob(), ""},
        {"redirect", server.Url("/redirect"), {}, true, 200, "hello reel", ""},
        {"not found", server.Url("/missing"), {}, false, 404, "no such poster", "HTTP 404"},
        {"redirect loop", server.Url("/loop"), {}, false, 302, "", ""},
        {"redirect to file", server.Url("/to-file"), {}, false, 302, "", ""},
        {"over limit", server.Url("/big"), small, false, 200, "", "larger than 1000"},
        {"over limit chunked", server.Url("/big-chunked"), small, false, 200, "", "larger than 1000"},
        {"within limit", server.Url("/big"), {}, true, 200, std::string(4096, 'x'), ""},
        {"file url", "file://" + local.string(), {}, true, 0, "{\"from\":\"disk\"}", ""},
        {"missing file url", "file://" + (dir / "none").string(), {}, false, 0, "", ""},
        {"gopher", gopher, {}, false, 0, "", "protocol"},
        {"ftp", closedFtp, {}, false, 0, "", "protocol"},
        {"no scheme", "poster.png", {}, false, 0, "", "malformed"},
        {"empty", "", {}, false, 0, "", "malformed"},
    };
    WebClient web(queue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebResponse r = Fetch(web, c.url, c.options);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (!c.body.empty()) {
            EXPECT_EQ(r.Text(), c.body);
        }
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty());
        }
        // Compares only a part of the message, so the wording around it may change without
        // breaking the case.
        if (!c.error.empty()) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
    EXPECT_EQ(web.InFlight(), 0u);
}

// Runs one request of any method to its end; it must come back on this thread.
template <typename Start>
WebResponse Await(MainThreadQueue& queue, Start start) {
    // The caller's function is handed the completion and starts the request with it, so this one
    // loop serves Get, Post, Put, Patch and Delete alike. On a timeout it records a failure and
    // returns a default response.
    std::optional<WebResponse> result;
    std::thread::id calledOn;
    start([&](const WebResponse& r) {
        calledOn = std::this_thread::get_id();
        result = r;
    });
    EXPECT_FALSE(result) << "completion ran inside the call";
    const auto deadline = Clock::now() + kGenerous;
    while (!result && Clock::now() < deadline) {
        queue.RunPending();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    return result.value_or(WebResponse{});
}

TEST_F(WebClientTest, EveryMethodSendsItsBodyHeadersAndToken) {
    WebClient web(queue);
    WebRequestOptions withToken;
    withToken.bearerToken = "tok123";
    withToken.headers = {{"X-Reel", "quiz"}};
    using Done = WebClient::Callback;
    struct Case {
        std::string name;
        // Holds the call without making it: the loop below starts one case at a time and waits for
        // its end before the next.
        std::function<void(Done)> start;
        std::string received;
    };
    const std::string url = server.Url("/echo");
    // The expected text is method, body, content type, authorization and X-Reel, joined by bars. A
    // patch without options therefore ends in two empty fields. An empty post still announces
    // JSON, while delete and get carry no content type.
    const std::vector<Case> cases = {
        {"post", [&](Done d) { web.Post(url, R"({"a":1})", d, withToken); }, R"(POST|{"a":1}|application/json|Bearer tok123|quiz)"},
        {"put", [&](Done d) { web.Put(url, "5", d, withToken); }, "PUT|5|application/json|Bearer tok123|quiz"},
        {"patch", [&](Done d) { web.Patch(url, R"({"b":2})", d); }, R"(PATCH|{"b":2}|application/json||)"},
        {"delete", [&](Done d) { web.Delete(url, d, withToken); }, "DELETE|||Bearer tok123|quiz"},
        {"empty post", [&](Done d) { web.Post(url, "", d); }, "POST||application/json||"},
        {"get with token", [&](Done d) { web.Get(url, d, withToken); }, "GET|||Bearer tok123|quiz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebResponse r = Await(queue, c.start);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.Text(), c.received);
    }

    // An error reply keeps its body: the server says why.
    const WebResponse refused = Await(queue, [&](Done d) { web.Put(server.Url("/echo?status=403"), "{}", d); });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.Text(), "PUT|{}|application/json||");
    EXPECT_EQ(web.InFlight(), 0u);
}

TEST_F(WebClientTest, TokensAndBodiesAreNotCarriedThroughRedirectsOrIntoFiles) {
    WebClient web(queue);
    WebRequestOptions withToken;
    withToken.bearerToken = "tok123";
    using Done = WebClient::Callback;
    // Two requests are expected from here on, one to "/moved" and one to "/moved-get". Following
    // either redirect would add one to "/echo" and make the difference larger than 2.
    const int before = server.Requests();
    const WebResponse post = Await(queue, [&](Done d) { web.Post(server.Url("/moved"), "{}", d); });
    EXPECT_FALSE(post.ok);
    EXPECT_EQ(post.status, 307);
    const WebResponse get = Await(queue, [&](Done d) { web.Get(server.Url("/moved-get"), d, withToken); });
    EXPECT_FALSE(get.ok);
    EXPECT_EQ(get.status, 302);
    EXPECT_EQ(server.Requests() - before, 2) << "the redirect targets were never asked";

    // Writing to a file URL has to fail and must not create the file either.
    const WebResponse file = Await(queue, [&](Done d) { web.Put("file://" + (dir / "x").string(), "{}", d); });
    EXPECT_FALSE(file.ok);
    EXPECT_FALSE(fs::exists(dir / "x"));

    WebRequestOptions injected;
    // Sent as it stands, the line break would end X-Reel and start a second header, X-Evil. The
    // request has to fail with its own message before anything goes out.
    injected.headers = {{"X-Reel", "a\r\nX-Evil: 1"}};
    const WebResponse bad = Await(queue, [&](Done d) { web.Post(server.Url("/echo"), "{}", d, injected); });
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error, "bad request header");
    injected.headers.clear();
    // The token ends up in the Authorization header, so a line break in it must be refused as
    // well, here with a lone newline.
    injected.bearerToken = "t\nX-Evil: 1";
    EXPECT_FALSE(Await(queue, [&](Done d) { web.Get(server.Url("/echo"), d, injected); }).ok);
    EXPECT_EQ(server.Requests() - before, 2) << "nothing with a broken header went out";

    web.SetOffline(true);
    const WebResponse offline = Await(queue, [&](Done d) { web.Patch(server.Url("/echo"), "{}", d); });
    EXPECT_EQ(offline.error, "offline");
}

TEST_F(WebClientTest, TimeoutAndRefusedConnectionFailWithoutHanging) {
    WebClient web(queue);
    WebRequestOptions quick;
    // The handler holds its reply for up to 10 s, far beyond these 0.3 s, so the request can end
    // in time only through its own timeout.
    quick.timeoutSeconds = 0.3;
    auto start = Clock::now();
    WebResponse r = Fetch(web, server.Url("/slow"), quick);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Timeout"), std::string::npos) << r.error;
    EXPECT_LT(Clock::now() - start, kGenerous);

    // Refused comes back at once, well inside the connect timeout.
    WebRequestOptions patient;
    // Set above kGenerous on purpose: if a refused connection were waited out for the full 10 s,
    // the 5 s check below would fail.
    patient.connectTimeoutSeconds = 10;
    start = Clock::now();
    r = Fetch(web, "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/text", patient);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(Clock::now() - start, kGenerous);
}

TEST_F(WebClientTest, GetToFileWritesOnlyCompleteDownloads) {
    WebClient web(queue);
    // SetUp creates only dir, so the first download also proves that the missing "cache" folder
    // gets made.
    const fs::path file = dir / "cache" / "poster.bin";
    const fs::path part = dir / "cache" / "poster.bin.part";
    // Each download aims at the same file, so a later failure can be checked against the content
    // that the first success left there.
    auto download = [&](const std::string& url, WebRequestOptions options = {}) {
        std::optional<WebResponse> result;
        web.GetToFile(url, file, [&](const WebResponse& r) { result = r; }, options);
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
        return result.value_or(WebResponse{});
    };

    WebResponse r = download(server.Url("/bytes"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(Slurp(file), BinaryBlob());
    EXPECT_FALSE(fs::exists(part));

    // Failures leave the earlier download alone and no part file behind.
    WebRequestOptions small;
    small.maxBytes = 1000;
    // Three ways to fail: an error status whose body must not replace the file, a body that passes
    // 1000 bytes while it is arriving, and a transfer cut off by the timeout.
    for (const std::string& url : {server.Url("/missing"), server.Url("/big-chunked"), server.Url("/slow")}) {
        SCOPED_TRACE(url);
        WebRequestOptions options = small;
        options.timeoutSeconds = 0.3;
        r = download(url, options);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Slurp(file), BinaryBlob());
        EXPECT_FALSE(fs::exists(part));
    }
}

TEST_F(WebClientTest, OfflineFailsEveryRequestThroughTheQueueWithoutNetwork) {
    WebClient web(queue);
    web.SetOffline(true);
    EXPECT_TRUE(web.Offline());
    // Read before the request; an unchanged count afterwards shows that the server answered
    // nothing.
    const int requestsBefore = server.Requests();
    const WebResponse r = Fetch(web, server.Url("/text"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "offline");
    EXPECT_EQ(server.Requests(), requestsBefore);

    // A local folder needs no network.
    const fs::path local = fs::temp_directory_path() / ("rq-offline-" + std::to_string(::getpid()));
    ASSERT_TRUE(engine::WriteFileAtomic(local, std::string_view("on disk")));
    const WebResponse fromDisk = Fetch(web, "file://" + local.string());
    EXPECT_TRUE(fromDisk.ok);
    EXPECT_EQ(fromDisk.Text(), "on disk");
    fs::remove(local);

    // The same client has to work again once it is back online.
    web.SetOffline(false);
    EXPECT_TRUE(Fetch(web, server.Url("/text")).ok);
}

TEST_F(WebClientTest, CancelSuppressesTheCallbackAndFreesTheWorker) {
    // With one worker, "/slow" occupies it and "/text" has to wait behind it. The test thus
    // cancels both a running transfer and one that has not started.
    WebClient web(queue, 1);
    bool slowCalled = false;
    bool queuedCalled = false;
    const auto slow = web.Get(server.Url("/slow"), [&](const WebResponse&) { slowCalled = true; });
    const auto queued = web.Get(server.Url("/text"), [&](const WebResponse&) { queuedCalled = true; });
    // Waits until the server holds the slow request; cancelling earlier could hit it before it was
    // sent.
    ASSERT_TRUE(PumpUntil([&] { return server.SlowHits() == 1; }));
    web.Cancel(slow);
    web.Cancel(queued);
    // The count drops within Cancel itself, as the queue has not been drained since.
    EXPECT_EQ(web.InFlight(), 0u);

    // The single worker must drop the slow transfer (the server holds it for
    // 10 s) to serve this; its completion comes after any from the two above.
    bool laterCalled = false;
    web.Get(server.Url("/text"), [&](const WebResponse& r) { laterCalled = r.ok; });
    EXPECT_TRUE(PumpUntil([&] { return laterCalled; }));
    // One more drain gives a stray completion of the cancelled requests its chance to run before
    // the flags are checked.
    queue.RunPending();
    EXPECT_FALSE(slowCalled);
    EXPECT_FALSE(queuedCalled);
}

TEST_F(WebClientTest, DestroyingTheClientAbortsPromptlyAndNeverCallsBack) {
    // Held by pointer so that the test can destroy the client while the queue lives on. The
    // default number of workers has to be at least two, as "/text" must finish while "/slow" is
    // still held.
    auto web = std::make_unique<WebClient>(queue);
    bool called = false;
    web->Get(server.Url("/slow"), [&](const WebResponse&) { called = true; });
    ASSERT_TRUE(PumpUntil([&] { return server.SlowHits() == 1; }));
    // A finished request whose completion waits in the queue must not run either.
    web->Get(server.Url("/text"), [&](const WebResponse&) { called = true; });
    // Only watches the queue and does not drain it, so that the finished completion is still
    // waiting there when the client is destroyed.
    const auto deadline = Clock::now() + kGenerous;
    while (queue.Pending() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue.Pending(), 1u);

    const auto start = Clock::now();
    web.reset();
    // The server would hold the reply for up to 10 s, so staying below 2 s means that the running
    // transfer was aborted and not waited for.
    EXPECT_LT(Clock::now() - start, 2s);
    // The completion left in the queue runs now, after its client is gone, and must not reach the
    // callback.
    queue.RunPending();
    EXPECT_FALSE(called);
}

TEST_F(WebClientTest, ManyRequestsAndRequestsFromCallbacksAllComplete) {
    WebClient web(queue, 3);
    // Plain integers are enough, since the callbacks run on this thread while PumpUntil drains the
    // queue.
    int done = 0;
    int chained = 0;
    for (int i = 0; i < 20; ++i) {
        web.Get(server.Url("/text"), [&](const WebResponse& r) {
            if (!r.ok) return;
            ++done;
            // Starts a request from inside a completion. With 20 first requests this makes 40 in
            // all, shared by three workers.
            web.Get(server.Url("/bytes"), [&](const WebResponse& again) { chained += again.ok ? 1 : 0; });
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return done == 20 && chained == 20; }));
    EXPECT_EQ(web.InFlight(), 0u);
}

TEST_F(WebClientTest, LogsNameTheResourceButNeverTheQuery) {
    const fs::path logFile = dir / "log.txt";
    Log::SetFile(logFile);
    {
        // The inner block destroys the client before the log is read, so that what it logs up to
        // its end is in the file.
        WebClient web(queue);
        EXPECT_FALSE(Fetch(web, server.Url("/missing?api_key=SECRET123&page=2")).ok);
        WebRequestOptions withToken;
        withToken.bearerToken = "TOKEN456";
        EXPECT_FALSE(Await(queue, [&](WebClient::Callback d) {
                         web.Put(server.Url("/missing"), R"({"password":"PASS789"})", d, withToken);
                     }).ok);
    }
    // Further log lines go to another file, so the one read below no longer changes.
    Log::SetFile(dir / "unused-log.txt");
    const std::string log = Slurp(logFile);
    EXPECT_NE(log.find("[WebClient]"), std::string::npos) << log;
    // The address must be there up to the path, without the api_key value that followed the
    // question mark. The token and the body of the PUT must be absent too.
    EXPECT_NE(log.find(server.Url("/missing")), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET123"), std::string::npos) << log;
    EXPECT_NE(log.find("PUT " + server.Url("/missing")), std::string::npos) << log;
    EXPECT_EQ(log.find("TOKEN456"), std::string::npos) << log;
    EXPECT_EQ(log.find("PASS789"), std::string::npos) << log;
}

TEST(UrlForLogTest, KeepsSchemeHostPortAndPathOnly) {
    struct Case {
        std::string url;
        std::string expected;
    };
    // User name, password, query and fragment are dropped while the port stays, and an empty path
    // becomes "/". Text that does not parse gives a fixed placeholder instead of being repeated,
    // since it could hold anything.
    const std::vector<Case> cases = {
        {"https://user:pw@api.example.org:8443/v1/find?api_key=abc#top", "https://api.example.org:8443/v1/find"},
        {"http://example.org/posters/12.jpg?sig=xyz", "http://example.org/posters/12.jpg"},
        {"http://example.org", "http://example.org/"},
        {"file:///tmp/a.json", "file:///tmp/a.json"},
        {"gopher://example.org/1", "gopher://example.org/1"},
        {"no scheme at all", "<unparsable url>"},
        {"", "<unparsable url>"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlForLog(c.url), c.expected) << c.url;
}

}  // namespace
}  // namespace engine
