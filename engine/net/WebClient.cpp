/*
 * Carries out web and file requests on worker threads and hands each result back through the
 * main-thread queue. A request registers its callback under a new id, then its job waits in a
 * shared queue until a worker takes it and runs it on that worker's own curl handles. The finished
 * response is posted to the queue, where the callback is looked up again, so removing the callback
 * is enough to silence a request at any stage. Callbacks and jobs have separate mutexes. Aborting
 * combines atomic flags, which the transfer polls, with a wake-up of the curl wait.
 */
#include "engine/net/WebClient.h"

#include "engine/base/Log.h"
#include "engine/base/Version.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "WebClient";
constexpr long kMaxRedirects = 5;
// How long a worker sleeps in curl_multi_poll at most; Cancel and the
// destructor wake it at once, this only bounds a missed wake-up.
constexpr int kPollMilliseconds = 200;

struct EasyDeleter {
    void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct MultiDeleter {
    void operator()(CURLM* p) const { curl_multi_cleanup(p); }
};
struct UrlDeleter {
    void operator()(CURLU* p) const { curl_url_cleanup(p); }
};
struct CurlStringDeleter {
    void operator()(char* p) const { curl_free(p); }
};
struct SlistDeleter {
    void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// The explicit length 3 makes the NUL part of the search set; a plain literal would end before it
// and NUL would go unnoticed.
bool SafeHeaderText(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// libcurl wants one global init before any handle exists. A function-local
// static makes that once per process and thread-safe; there is deliberately no
// cleanup, since other code may still hold handles while the process exits.
bool CurlReady() {
    static const bool ready = [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) LogError(kTag, std::string("curl_global_init failed: ") + curl_easy_strerror(code));
        return code == CURLE_OK;
    }();
    return ready;
}

// A missing part gives an empty string. The result is copied before the owner frees curl's
// allocation.
std::string GetUrlPart(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return {};
    CurlString owned(raw);
    return owned.get();
}

// Never returns 0, because curl reads a zero timeout as "use the default" or "no limit". So 2.5 s
// gives 2500, while 0.0004 s truncates to 0 and is raised to 1.
long Milliseconds(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

// Copies the bytes as they are, embedded NULs included; no character set is converted.
std::string WebResponse::Text() const { return std::string(body.begin(), body.end()); }

namespace {

// Parses a URL that names its scheme; curl would otherwise guess "http://" for
// text like "poster.png" and go looking up a host of that name.
UrlPtr ParseUrl(std::string_view url) {
    UrlPtr parsed(curl_url());
    // A string_view need not end in NUL, which curl requires, hence the copy.
    const std::string text(url);
    // The flag lets schemes unknown to curl through, so this checks form only. Which schemes may
    // be fetched is decided by the protocol list in SetOptions.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return nullptr;
    }
    return parsed;
}

}  // namespace

std::string UrlForLog(std::string_view url) {
    const UrlPtr parsed = ParseUrl(url);
    if (!parsed) return "<unparsable url>";
    std::string out = GetUrlPart(parsed.get(), CURLUPART_SCHEME) + "://" + GetUrlPart(parsed.get(), CURLUPART_HOST);
    // The port appears only when the URL spells it out, since curl is not asked to fill in a
    // default.
    if (const std::string port = GetUrlPart(parsed.get(), CURLUPART_PORT); !port.empty()) out += ":" + port;
    return out + GetUrlPart(parsed.get(), CURLUPART_PATH);
}

// Shared by the job queue, the id map and the worker running it. After queueing, only the
// cancelled flag changes, and it is atomic because a transfer reads it without the job mutex.
struct WebClient::Job {
    RequestId id = 0;
    std::string method = "GET";
    std::string url;
    std::optional<std::string> body;
    std::optional<fs::path> file;  // nullopt: keep the body in memory
    WebRequestOptions options;
    std::atomic<bool> cancelled{false};
};

// One thread with the handles it alone drives; the exception is curl_multi_wakeup, which other
// threads may call on multi. The handles live across jobs, which lets curl reuse open connections.
struct WebClient::Worker {
    MultiPtr multi{curl_multi_init()};
    EasyPtr easy{curl_easy_init()};
    std::thread thread;
};

// An entry here is the right to run a callback once. Completion and Cancel both go through Take,
// so whichever comes first gets it and the other finds nothing.
struct WebClient::Callbacks {
    std::mutex mutex;
    std::unordered_map<RequestId, Callback> pending;

    // Removes the entry; nullopt when it was cancelled or the client is gone.
    std::optional<Callback> Take(RequestId id) {
        std::lock_guard lock(mutex);
        const auto it = pending.find(id);
        if (it == pending.end()) return std::nullopt;
        // Moved out under the lock but run or destroyed by the caller after it is released, so a
        // callback may start or cancel requests without deadlocking.
        Callback callback = std::move(it->second);
        pending.erase(it);
        return callback;
    }
};

namespace {

// What the curl callbacks of one transfer need.
struct Transfer {
    // These refer to the job's and the client's flags, so a Transfer must not outlive either.
    const std::atomic<bool>& cancelled;
    const std::atomic<bool>& stopping;
    std::size_t maxBytes = 0;
    std::vector<std::uint8_t>* body = nullptr;
    std::FILE* file = nullptr;
    std::size_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;

    bool Aborted() const { return cancelled.load() || stopping.load(); }
};

// Returning anything other than n makes curl fail the transfer. The flags record why, since curl
// itself would report just a write error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (transfer.Aborted()) return 0;
    // received never exceeds maxBytes, so the subtraction cannot wrap, whereas adding n to
    // received could. With a limit of 100 and 90 received, a chunk of 10 fits and one of 11 is
    // refused whole.
    if (n > transfer.maxBytes - transfer.received) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += n;
    if (transfer.file) {
        if (std::fwrite(data, 1, n, transfer.file) != n) {
            transfer.writeFailed = true;
            return 0;
        }
    } else {
        transfer.body->insert(transfer.body->end(), data, data + n);
    }
    return n;
}

// curl calls this even while no data arrives, so a stalled transfer notices an abort too. A
// nonzero return ends it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->Aborted() ? 1 : 0;
}

const std::string& UserAgent() {
    static const std::string agent = std::string("ReelQuiz/") + kProjectVersion;
    return agent;
}

// curl copies the URL and agent strings, but keeps plain pointers to transfer and errorBuffer,
// which must stay alive until the transfer ends.
void SetOptions(CURL* easy, const std::string& url, const WebRequestOptions& options, bool followRedirects,
                Transfer& transfer, char* errorBuffer) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: file is allowed as a starting URL, but a web reply cannot
    // redirect to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Worker threads must never get signals from curl's resolver timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
    // Left unset for zero or less, which after the handle's reset means no overall limit.
    if (options.timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
    // Refuses early when the server announces the size; WriteBody catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgent().c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when this is off, so abort checks during quiet periods
    // depend on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
}

// Runs one transfer on the worker's multi handle, so Cancel and the destructor
// can interrupt a wait at once through curl_multi_wakeup. False when aborted.
bool RunTransfer(CURLM* multi, CURL* easy, const Transfer& transfer, CURLcode& result, std::string& multiError) {
    curl_multi_add_handle(multi, easy);
    bool aborted = false;
    bool finished = false;
    while (!finished) {
        if (transfer.Aborted()) {
            aborted = true;
            break;
        }
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        // A wake-up sent between the abort check and this wait is not lost, because curl remembers
        // it and the next poll returns at once.
        if (code == CURLM_OK && running > 0) code = curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        if (code != CURLM_OK) {
            multiError = curl_multi_strerror(code);
            break;
        }
        finished = running == 0;
    }
    // result is set only here, so after an abort or a multi error it still holds the caller's
    // initial value.
    if (finished) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
        }
    }
    // Needed on every way out: it stops a transfer still running and frees the easy handle for the
    // worker's next job.
    curl_multi_remove_handle(multi, easy);
    return !aborted;
}

// Flushes the part file to disk and moves it onto the target; false on any failure.
bool FinishFile(FilePtr& part, const fs::path& partPath, const fs::path& file, std::string& error) {
    bool good = std::fflush(part.get()) == 0 && ::fsync(::fileno(part.get())) == 0;
    // fclose stands first so that it runs even when flushing failed, and release keeps the deleter
    // from closing the file a second time. Closing can report a late write error, so it precedes
    // the rename.
    good = std::fclose(part.release()) == 0 && good;
    std::error_code ec;
    if (good) fs::rename(partPath, file, ec);
    if (!good || ec) {
        error = "cannot write " + file.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

}  // namespace

WebClient::WebClient(MainThreadQueue& queue, int workerThreads)
    : m_queue(queue), m_callbacks(std::make_shared<Callbacks>()) {
    // Must come before the workers are built, as their member initialisers already create curl
    // handles.
    CurlReady();
    // Zero or a negative count still gives one worker, otherwise requests would queue forever.
    const int count = std::max(1, workerThreads);
    for (int i = 0; i < count; ++i) m_workers.push_back(std::make_unique<Worker>());
    for (auto& worker : m_workers) {
        // The Worker is heap-allocated, so this reference stays valid for the thread's whole life.
        Worker& w = *worker;
        w.thread = std::thread([this, &w] { WorkerLoop(w); });
    }
}

// The order matters: raise the stop flag, drop callbacks, cancel jobs, wake both kinds of waiting
// worker, then join. The threads use this object's members until join returns.
WebClient::~WebClient() {
    m_stopping = true;
    {
        std::lock_guard lock(m_callbacks->mutex);
        // Completions already posted find no entry from here on, even if they run while the
        // workers are still being joined.
        m_callbacks->pending.clear();
    }
    {
        // Taking this mutex after setting m_stopping closes a gap: a worker that has just tested
        // its wait condition is either waiting by now, and gets the notify, or will see the flag.
        std::lock_guard lock(m_jobMutex);
        for (auto& [id, job] : m_jobs) job->cancelled = true;
        m_jobQueue.clear();
    }
    m_jobReady.notify_all();
    WakeWorkers();
    for (auto& worker : m_workers) {
        if (worker->thread.joinable()) worker->thread.join();
    }
}

// Read once, when a request starts. Requests already queued or transferring carry on.
void WebClient::SetOffline(bool offline) { m_offline = offline; }

bool WebClient::Offline() const { return m_offline; }

WebClient::RequestId WebClient::Get(std::string url, Callback done, WebRequestOptions options) {
    // The {} is an absent file, not an empty path, so the reply is kept in memory.
    return Start("GET", std::move(url), std::nullopt, {}, std::move(done), std::move(options));
}

WebClient::RequestId WebClient::GetToFile(std::string url, fs::path file, Callback done, WebRequestOptions options) {
    // Always a present optional. An empty path therefore does not fall back to memory but fails in
    // Perform with "no target file".
    return Start("GET", std::move(url), std::nullopt, std::move(file), std::move(done), std::move(options));
}

WebClient::RequestId WebClient::Post(std::string url, std::string body, Callback done, WebRequestOptions options) {
    return Start("POST", std::move(url), std::move(body), {}, std::move(done), std::move(options));
}

WebClient::RequestId WebClient::Put(std::string url, std::string body, Callback done, WebRequestOptions options) {
    return Start("PUT", std::move(url), std::move(body), {}, std::move(done), std::move(options));
}

WebClient::RequestId WebClient::Patch(std::string url, std::string body, Callback done, WebRequestOptions options) {
    return Start("PATCH", std::move(url), std::move(body), {}, std::move(done), std::move(options));
}

WebClient::RequestId WebClient::Delete(std::string url, Callback done, WebRequestOptions options) {
    return Start("DELETE", std::move(url), std::nullopt, {}, std::move(done), std::move(options));
}

// Shared by all the request methods. It reports problems through the callback, so the caller gets
// an id even when the request is bound to fail.
WebClient::RequestId WebClient::Start(std::string method, std::string url, std::optional<std::string> body,
                                      std::optional<fs::path> file, Callback done, WebRequestOptions options) {
    const RequestId id = m_nextId++;
    {
        // Registered before a worker can see the job; otherwise a quick completion could look for
        // its callback before it exists.
        std::lock_guard lock(m_callbacks->mutex);
        m_callbacks->pending.emplace(id, std::move(done));
    }
    if (m_offline && url.rfind("file://", 0) != 0) {
        LogInfo(kTag, "offline, not sending " + method + " " + UrlForLog(url));
        WebResponse response;
        response.error = "offline";
        // Posted rather than called directly, so the offline case keeps the same timing as a real
        // reply.
        Deliver(id, std::move(response));
        return id;
    }
    auto job = std::make_shared<Job>();
    job->id = id;
    job->method = std::move(method);
    job->url = std::move(url);
    job->body = std::move(body);
    job->file = std::move(file);
    job->options = std::move(options);
    {
        std::lock_guard lock(m_jobMutex);
        // The map gets a copy of the pointer first, since the next line moves it away. Both
        // inserts share one lock, so Cancel can find any queued job.
        m_jobs.emplace(id, job);
        m_jobQueue.push_back(std::move(job));
    }
    m_jobReady.notify_one();
    return id;
}

// Works at every stage: a queued job is skipped when popped, a running one is interrupted, and a
// posted completion finds no callback. An unknown or finished id has no effect.
void WebClient::Cancel(RequestId id) {
    m_callbacks->Take(id);
    bool running = false;
    {
        std::lock_guard lock(m_jobMutex);
        if (const auto it = m_jobs.find(id); it != m_jobs.end()) {
            it->second->cancelled = true;
            running = true;
        }
    }
    // The job does not record its worker, so all are woken; the others check their own flags and
    // go on waiting.
    if (running) WakeWorkers();
}

// Counts callbacks, not jobs. An entry is taken just before its callback runs, so a request is no
// longer counted inside its own callback.
std::size_t WebClient::InFlight() const {
    std::lock_guard lock(m_callbacks->mutex);
    return m_callbacks->pending.size();
}

// Takes no lock: the worker list is fixed once the constructor is done, and curl allows this
// wake-up from any thread.
void WebClient::WakeWorkers() {
    for (auto& worker : m_workers) {
        if (worker->multi) curl_multi_wakeup(worker->multi.get());
    }
}

void WebClient::Deliver(RequestId id, WebResponse response) {
    // The completion may run after this client is gone: it then finds no
    // callbacks and does nothing.
    m_queue.Post([weak = std::weak_ptr<Callbacks>(m_callbacks), id, response = std::move(response)] {
        // Holding the shared pointer keeps the table alive through the call, even if the callback
        // destroys the client.
        const std::shared_ptr<Callbacks> callbacks = weak.lock();
        if (!callbacks) return;
        // The second test skips requests started with an empty callback, whose entry is still
        // removed.
        if (std::optional<Callback> callback = callbacks->Take(id); callback && *callback) (*callback)(response);
    });
}

void WebClient::WorkerLoop(Worker& worker) {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_jobMutex);
            m_jobReady.wait(lock, [this] { return m_stopping || !m_jobQueue.empty(); });
            // Stopping wins over jobs still in the queue.
            if (m_stopping) return;
            job = std::move(m_jobQueue.front());
            m_jobQueue.pop_front();
        }

        WebResponse response;
        // Catches jobs cancelled while they waited, before any connection is made.
        bool aborted = job->cancelled;
        if (!aborted) {
            if (!worker.multi || !worker.easy || !CurlReady()) {
                response.error = "web requests unavailable (curl failed to start)";
            } else {
                aborted = !Perform(worker, *job, response);
            }
        }
        {
            // From here Cancel can no longer flag the job, but removing the callback still
            // silences it.
            std::lock_guard lock(m_jobMutex);
            m_jobs.erase(job->id);
        }
        // Checked again because an abort can also surface as an ordinary curl error: when
        // WriteBody or OnProgress sees the flag first, Perform returns true with a failed response
        // that nobody should receive or see logged.
        if (aborted || job->cancelled || m_stopping) continue;

        if (!response.ok) {
            const std::string line = job->method + " " + UrlForLog(job->url) + " failed: " + response.error;
            // A status of 400 or more means the server did answer, so it is logged more quietly
            // than a failure to get a usable reply.
            if (response.status >= 400) LogInfo(kTag, line);
            else LogWarning(kTag, line);
        }
        Deliver(job->id, std::move(response));
    }
}

// True means there is a response to deliver, good or bad; problems found before sending also
// return true with an error set.
bool WebClient::Perform(Worker& worker, const Job& job, WebResponse& response) {
    if (!ParseUrl(job.url)) {
        response.error = "malformed URL";
        return true;
    }
    // DELETE has no body but still counts as not plain, so it neither reads file URLs nor follows
    // redirects.
    const bool plainGet = job.method == "GET" && !job.body;
    if (!plainGet && job.url.rfind("file://", 0) == 0) {
        response.error = job.method + " needs an http or https URL";
        return true;
    }
    SlistPtr headers;
    auto addHeader = [&headers](const std::string& line) {
        // Append returns null on failure and leaves the old list intact, so headers keeps owning
        // it.
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next) {
            // Once the list has entries, next is the same head pointer. Without the release, reset
            // would free the very list it is about to own.
            headers.release();
            headers.reset(next);
        }
        return next != nullptr;
    };
    bool headersOk = true;
    for (const auto& [name, value] : job.options.headers) {
        const bool good = !name.empty() && name.find(':') == std::string::npos && SafeHeaderText(name) &&
                          SafeHeaderText(value);
        // The && chain stops adding lines after the first bad one, and the request is then refused
        // as a whole.
        headersOk = headersOk && good && addHeader(name + ": " + value);
    }
    if (!job.options.bearerToken.empty()) {
        headersOk = headersOk && SafeHeaderText(job.options.bearerToken) &&
                    addHeader("Authorization: Bearer " + job.options.bearerToken);
    }
    if (job.body) {
        // "Expect:" with no value removes the header curl may add by itself, which would make it
        // wait for a go-ahead before sending a larger body.
        headersOk = headersOk && SafeHeaderText(job.options.contentType) &&
                    addHeader("Content-Type: " + job.options.contentType) && addHeader("Expect:");
    }
    if (!headersOk) {
        response.error = "bad request header";
        return true;
    }

    const bool toFile = job.file.has_value();
    // For "a/poster.png" this is "a/poster.png.part". Staying in the same folder lets the final
    // rename replace the target without copying.
    const fs::path partPath = toFile ? fs::path(job.file->string() + ".part") : fs::path();
    FilePtr part;
    if (toFile) {
        if (job.file->empty() || !job.file->has_filename()) {
            response.error = "no target file";
            return true;
        }
        std::error_code ec;
        // A failure here is not examined; the fopen below then fails and reports it.
        if (job.file->has_parent_path()) fs::create_directories(job.file->parent_path(), ec);
        part.reset(std::fopen(partPath.c_str(), "wb"));
        if (!part) {
            response.error = "cannot write " + partPath.string();
            return true;
        }
    }

    Transfer transfer{job.cancelled, m_stopping};
    transfer.maxBytes = job.options.maxBytes;
    transfer.body = &response.body;
    transfer.file = part.get();

    CURL* easy = worker.easy.get();
    // Clears the previous job's options, such as its verb, body and timeout, but keeps open
    // connections.
    curl_easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // A redirect must not carry a token or a body to somewhere else.
    const bool followRedirects = plainGet && job.options.bearerToken.empty();
    SetOptions(easy, job.url, job.options, followRedirects, transfer, errorBuffer);
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    if (job.body) {
        // The explicit size lets a body contain NUL bytes or be empty. curl does not copy the
        // data, so job.body must stay unchanged during the transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body->data());
    }
    // Setting the post fields already makes the request a POST. For PUT and PATCH this replaces
    // just the verb, and for DELETE it does so on a request without a body.
    if (job.method != "GET" && job.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, job.method.c_str());

    CURLcode result = CURLE_OK;
    std::string multiError;
    const bool completed = RunTransfer(worker.multi.get(), easy, transfer, result, multiError);
    // Stays 0 for file URLs and when no reply came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    // The buffer, headers and body die with this frame or job; the handle must
    // not keep pointing at them.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);

    // The order picks the most telling cause: a 404 with an oversized page reports "HTTP 404", not
    // its size. An unfollowed 302 needs its own branch because curl counts it as a success.
    if (!multiError.empty()) {
        response.error = multiError;
    } else if (response.status >= 400) {
        response.error = "HTTP " + std::to_string(response.status);
    } else if (response.status >= 300 && !followRedirects) {
        response.error = "redirect not followed (HTTP " + std::to_string(response.status) + ")";
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "reply larger than " + std::to_string(job.options.maxBytes) + " bytes";
    } else if (transfer.writeFailed) {
        response.error = "cannot write " + partPath.string();
    } else if (result != CURLE_OK) {
        response.error = curl_easy_strerror(result);
        if (errorBuffer[0] != '\0') response.error += std::string(" (") + errorBuffer + ")";
    } else {
        response.ok = true;
    }

    if (toFile) {
        // Both tests are needed: an aborted transfer leaves result at CURLE_OK and so may look ok,
        // yet its file is incomplete.
        if (response.ok && completed) {
            response.ok = FinishFile(part, partPath, *job.file, response.error);
        }
        if (!response.ok || !completed) {
            // Closes the file before it is removed; after FinishFile it is already closed and this
            // does nothing.
            part.reset();
            std::error_code ec;
            fs::remove(partPath, ec);
        }
    }
    // An error page may explain itself; a cut-off or broken transfer says nothing.
    if (!response.ok && response.status < 400) response.body.clear();
    return completed;
}

}  // namespace engine
