#pragma once

#include "engine/net/MainThreadQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct WebResponse {
    bool ok = false;
    long status = 0;  // HTTP status; 0 for file:// and for transfers that never got a reply
    std::string error;
    std::vector<std::uint8_t> body;  // empty for GetToFile; kept for HTTP error pages
    std::string Text() const;
};

struct WebRequestOptions {
    double timeoutSeconds = 20;  // whole transfer; <= 0 means no limit
    double connectTimeoutSeconds = 5;
    std::size_t maxBytes = 64u << 20;  // of the reply
    // Extra request headers. A name or value holding a line break or NUL fails
    // the request instead of being sent.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as "Authorization: Bearer <token>"; never logged. A request with a
    // token or a body does not follow redirects, so neither leaves for another host.
    std::string bearerToken;
    std::string contentType = "application/json";  // of a request body
};

// "scheme://host[:port]/path" of url: what is safe to log. Query strings,
// fragments and user info may carry keys and are dropped.
std::string UrlForLog(std::string_view url);

// Web requests on a small pool of worker threads. Only http, https and file
// URLs are fetched; redirects (at most 5) only go to http or https. Every
// completion runs on the main thread through the queue, never inside Get.
class WebClient {
public:
    using RequestId = std::uint64_t;  // starts at 1, so 0 can stand for "none"
    using Callback = std::function<void(const WebResponse&)>;

    explicit WebClient(MainThreadQueue& queue, int workerThreads = 2);
    // Aborts transfers in flight, joins the workers; their callbacks never run,
    // even for completions already sitting in the queue.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // While offline every new network request (http, https) fails with error "offline";
    // file:// URLs still read, since a local folder needs no network.
    void SetOffline(bool offline);
    bool Offline() const;

    RequestId Get(std::string url, Callback done, WebRequestOptions options = {});
    // Requests with a body (which may be empty) and DELETE; http and https only.
    RequestId Post(std::string url, std::string body, Callback done, WebRequestOptions options = {});
    RequestId Put(std::string url, std::string body, Callback done, WebRequestOptions options = {});
    RequestId Patch(std::string url, std::string body, Callback done, WebRequestOptions options = {});
    RequestId Delete(std::string url, Callback done, WebRequestOptions options = {});
    // Streams to "<file>.part" and renames it onto file only on success; the
    // part file is removed on failure, so file is never left half-written.
    RequestId GetToFile(std::string url, std::filesystem::path file, Callback done, WebRequestOptions options = {});
    // Its callback will not run; a running transfer is aborted.
    void Cancel(RequestId id);
    // Requests whose callback is still owed (queued, transferring, or waiting
    // in the main-thread queue).
    std::size_t InFlight() const;

private:
    struct Job;
    struct Worker;
    struct Callbacks;

    // method is "GET" or one of the four above; body is nullopt for none.
    RequestId Start(std::string method, std::string url, std::optional<std::string> body,
                    std::optional<std::filesystem::path> file, Callback done, WebRequestOptions options);
    void WorkerLoop(Worker& worker);
    // Runs job on this worker's handles; false when it was aborted.
    bool Perform(Worker& worker, const Job& job, WebResponse& response);
    void Deliver(RequestId id, WebResponse response);
    void WakeWorkers();

    MainThreadQueue& m_queue;
    // Shared with the completions posted to the queue so they can tell whether
    // the client (and the request) still exists when they run.
    std::shared_ptr<Callbacks> m_callbacks;
    std::atomic<bool> m_offline{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<RequestId> m_nextId{1};

    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    std::deque<std::shared_ptr<Job>> m_jobQueue;
    std::unordered_map<RequestId, std::shared_ptr<Job>> m_jobs;  // queued or transferring

    std::vector<std::unique_ptr<Worker>> m_workers;
};

}  // namespace engine
