/*
 * Brings the update folder up to the version the content network announces. CheckAssetUpd fetches
 * the manifest, a worker parses it and checks its paths, and OnManifest fills the queue on the
 * main thread. StartDownloads keeps a limited number of requests going; each reply is checked and
 * stored on the worker, then OnFileDone does the bookkeeping and calls StartDownloads again until
 * Finish settles the outcome. The counters, queue and flags have no lock: they are touched on the
 * main thread, while worker tasks get copies and return results.
 */
#include "core/ResourceUpdate.h"

#include <algorithm>

#include "core/ResourceCheck.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/net/MainThreadQueue.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"
#include "services/SdkManager.h"
#include "services/ServiceWorker.h"

namespace reel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "ResourceUpdate";
// Downloads land here first and are checked before they take their place; the dot
// keeps the folder out of reach of manifest paths.
constexpr const char* kIncomingDir = ".incoming";

// Keeps the log line short: the first three problems are written out, and a fourth or later one
// shows as "...".
std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < 3; ++i) text += (i ? "; " : "") + problems[i];
    if (problems.size() > 3) text += "; ...";
    return text;
}

}  // namespace

// Crosses from the worker to the main thread by value. The thread id records where the parsing
// really ran, for OnManifest to compare.
struct ResourceUpdate::ManifestResult {
    ManifestReading reading;
    std::thread::id parsedOn;
};

struct ResourceUpdate::FileResult {
    bool ok = false;
    std::thread::id checkedOn;
};

// Must be constructed on the main thread, since the current thread's id is kept as the main one.
// Without an engine instance m_mainThread stays null.
ResourceUpdate::ResourceUpdate(ContentPlaces places, std::weak_ptr<const void> ownerLife, Hooks hooks)
    : m_places(std::move(places)),
      m_ownerLife(std::move(ownerLife)),
      m_hooks(std::move(hooks)),
      m_mainThread(engine::Engine::HasInstance() ? &engine::Engine::Instance().MainThread() : nullptr),
      m_mainThreadId(std::this_thread::get_id()),
      m_worker(std::make_unique<ServiceWorker>(ServiceWorker::WhenHeadless::KeepThread)) {}

// Defined here, where ServiceWorker is a complete type, because destroying the unique_ptr needs
// its full definition.
ResourceUpdate::~ResourceUpdate() = default;

template <class Result>
void ResourceUpdate::OffMainThread(std::function<Result()> work, std::function<void(Result)> done) {
    if (!m_mainThread) return;
    // The task holds copies of the queue pointer and the life token, so the worker does not read
    // this object's members to deliver a result.
    m_worker->Run([queue = m_mainThread, life = m_ownerLife, work = std::move(work), done = std::move(done)] {
        Result result = work();
        queue->Post([life, done, result = std::move(result)]() mutable {
            // Checked on the main thread just before done runs: the completions capture this,
            // which may be gone once the owner is.
            if (life.expired()) return;
            done(std::move(result));
        });
    });
}

// The serial gives parallel downloads separate files, and naming them by number keeps manifest
// paths out of the incoming folder.
fs::path ResourceUpdate::IncomingFile() {
    return m_places.UpdateDir() / kIncomingDir / std::to_string(++m_incomingSerial);
}

void ResourceUpdate::CheckAssetUpd() {
    // A second call during an update would delete the incoming files still in use, so it is
    // ignored until the first has run its course.
    if (!Idle()) return;
    // Whatever a killed run left half-checked goes; nothing is downloading yet.
    std::error_code ec;
    fs::remove_all(m_places.UpdateDir() / kIncomingDir, ec);
    const std::string url = m_places.RemoteRoot() + "/manifest.json";
    const fs::path file = IncomingFile();
    engine::WebRequestOptions options;
    options.maxBytes = kMaxManifestBytes;
    // Set before the request goes out, so Idle is false from here until OnManifest runs or the
    // fetch fails.
    m_manifestBusy = true;
    // To a file: a reply of any size never passes through the frame.
    engine::Engine::Instance().Web().GetToFile(
        url, file,
        [this, life = m_ownerLife, file](const engine::WebResponse& response) {
            if (life.expired()) return;
            if (!response.ok) {
                m_manifestBusy = false;
                engine::LogInfo(kTag, "no manifest: " + response.error);
                return;
            }
            OffMainThread<ManifestResult>(
                [file, updateDir = m_places.UpdateDir()] {
                    ManifestResult result;
                    result.parsedOn = std::this_thread::get_id();
                    const auto bytes = engine::ReadFileBytes(file);
                    std::error_code ec;
                    // The bytes are in memory by now, so the temporary file goes whether or not
                    // the read worked.
                    fs::remove(file, ec);
                    if (!bytes) {
                        // Setting the problem is enough, because a fresh ManifestReading already
                        // has the outcome Refused.
                        result.reading.problem = "the downloaded manifest cannot be read";
                        return result;
                    }
                    result.reading = ReadResourceManifest(*bytes);
                    // Paths come from outside: each may only name a file inside the update
                    // folder. One that could leave it makes the whole manifest suspect, so
                    // nothing of it is fetched.
                    for (const std::string& path : result.reading.manifest.files) {
                        if (path.front() == '.' || !engine::ConfinedPath(updateDir, path, kTag)) {
                            // Built before the reset below, because path refers into the very list
                            // that the reset destroys. The loop has to break for the same reason.
                            std::string problem = "the path \"" + path + "\" may not be written";
                            result.reading = {};
                            result.reading.problem = std::move(problem);
                            break;
                        }
                    }
                    return result;
                },
                [this](ManifestResult result) { OnManifest(std::move(result)); });
        },
        options);
}

void ResourceUpdate::OnManifest(ManifestResult result) {
    m_manifestBusy = false;
    if (result.parsedOn == m_mainThreadId) ++m_work.manifestsParsed;
    ManifestReading& reading = result.reading;
    if (reading.outcome == ManifestReading::Outcome::Refused) {
        engine::LogWarning(kTag, "manifest refused: " + reading.problem);
        return;
    }
    if (reading.outcome == ManifestReading::Outcome::NoVersion) return;
    ResourceManifest& manifest = reading.manifest;
    // Any difference counts, not just a higher version, so the network can also move a device back
    // to an earlier set.
    if (manifest.version == m_hooks.nativeResVer()) return;

    m_work.largestPathList = std::max(m_work.largestPathList, manifest.files.size());
    m_resRemoteVer = manifest.version;
    // A version without a list is remembered for ResRemoteVer, but nothing is fetched and the held
    // version stays.
    if (!manifest.hasList) return;
    // Two copies with different jobs: m_queued shrinks when a file is requested, m_remoteResList
    // when it has been stored. What remains in the second at the end did not arrive.
    m_remoteResList = manifest.files;
    m_queued.assign(manifest.files.begin(), manifest.files.end());
    m_failed = false;
    m_finished = false;
    if (!m_queued.empty()) StartDownloads();
}

// Tops the running downloads up to kParallelDownloads. With six files the first call starts four
// and leaves two queued; each completion then frees a slot for one more.
void ResourceUpdate::StartDownloads() {
    std::size_t started = 0;
    while (m_inFlight < kParallelDownloads && !m_queued.empty()) {
        const std::string resPath = std::move(m_queued.front());
        m_queued.pop_front();
        const auto target = engine::ConfinedPath(m_places.UpdateDir(), resPath, kTag);
        if (!target) {
            // The folder changed under us (a link appeared): this file cannot be had.
            Failed(resPath);
            continue;
        }
        // Counted before the request is made, and held through the worker's check, so the limit
        // covers files being checked as well as those being fetched.
        ++m_inFlight;
        ++started;
        const fs::path incoming = IncomingFile();
        engine::WebRequestOptions options;
        options.maxBytes = kMaxFileBytes;
        engine::Engine::Instance().Web().GetToFile(
            m_places.RemoteRoot() + "/" + resPath, incoming,
            [this, life = m_ownerLife, resPath, incoming, file = *target](const engine::WebResponse& response) {
                if (life.expired()) return;
                if (!response.ok) {
                    engine::LogInfo(kTag, "resource " + resPath + " not fetched: " + response.error);
                    // The slot is given back before OnFileDone, whose call to StartDownloads would
                    // otherwise still see it as taken. The success path below keeps the same
                    // order.
                    --m_inFlight;
                    OnFileDone(resPath, false);
                    return;
                }
                OffMainThread<FileResult>(
                    [resPath, incoming, file] {
                        FileResult result;
                        result.checkedOn = std::this_thread::get_id();
                        const auto bytes = engine::ReadFileBytes(incoming);
                        std::error_code ec;
                        fs::remove(incoming, ec);
                        if (!bytes) {
                            engine::LogWarning(kTag, "resource " + resPath + " vanished before it was checked");
                            return result;
                        }
                        if (const auto problems = CheckResourceFile(resPath, *bytes); !problems.empty()) {
                            engine::LogWarning(kTag, "resource " + resPath + " refused: " + Joined(problems) +
                                                         "; the one the device has stays");
                            return result;
                        }
                        // Stored as received (still scrambled).
                        result.ok = engine::WriteFileAtomic(file, *bytes);
                        if (!result.ok) engine::LogWarning(kTag, "could not write " + file.string());
                        return result;
                    },
                    [this, resPath](FileResult result) {
                        if (result.checkedOn == m_mainThreadId) ++m_work.filesChecked;
                        --m_inFlight;
                        OnFileDone(resPath, result.ok);
                    });
            },
            options);
    }
    m_work.mostDownloadsStarted = std::max(m_work.mostDownloadsStarted, started);
    // Also reached when the loop rejected the last queued paths itself, since those have no
    // completion to end the run. m_finished keeps the outcome from being settled twice.
    if (m_inFlight == 0 && m_queued.empty() && !m_finished) Finish();
}

void ResourceUpdate::Failed(const std::string& resPath) {
    m_failed = true;
    SdkManager::Instance().LogEvent("upd:level:loadfail", "level", resPath);
}

// A failed file stays in m_remoteResList and is not queued again in this run; the remaining files
// are still fetched.
void ResourceUpdate::OnFileDone(const std::string& resPath, bool ok) {
    if (ok) {
        const auto it = std::find(m_remoteResList.begin(), m_remoteResList.end(), resPath);
        if (it != m_remoteResList.end()) m_remoteResList.erase(it);
    } else {
        Failed(resPath);
    }
    StartDownloads();
}

void ResourceUpdate::Finish() {
    m_finished = true;
    // The version says what the device holds: only a complete, checked set advances it.
    if (m_failed || !m_remoteResList.empty()) {
        engine::LogInfo(kTag, "resources stay at " + m_hooks.nativeResVer() + "; " +
                                  std::to_string(m_remoteResList.size()) + " file(s) of " + m_resRemoteVer +
                                  " did not arrive whole");
        return;
    }
    // An empty "ResVer" string passes the manifest reader, but is not stored as the held version.
    if (!m_resRemoteVer.empty()) m_hooks.setNativeResVer(m_resRemoteVer);
    engine::LogInfo(kTag, "resources updated to " + m_resRemoteVer);
    // Comes after the version is set, so a reload that asks for it sees the new one.
    if (m_hooks.reloadCatalogue) m_hooks.reloadCatalogue();
}

}  // namespace reel
