#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ContentPlaces.h"
#include "core/ResourceManifest.h"

namespace engine {
class MainThreadQueue;
}

namespace reel {

class ServiceWorker;

// The start-up check for new resource files: reads the manifest
// "<base>/prod/<package>/manifest.json" ({"ResVer": ..., "ResList": [paths]}), and when
// its version differs from the one the device holds, downloads every listed file into
// the update folder at its path. When the last one has arrived and checks out, the
// device's version advances and the catalogue is reloaded. A failed or refused file
// leaves the version alone, so the next start fetches the whole list again.
//
// What the content network sends never costs the frame: downloads stream to files,
// the manifest is read, its paths checked and each file checked and put in place on a
// worker thread, and the main thread only gets small results (a version and a list of
// at most ResourceManifest::kMaxFiles paths), with a few downloads running at a time.
// A manifest that is not well formed, lists too many files or a path that could leave
// the update folder is refused whole.
class ResourceUpdate {
public:
    struct Hooks {
        std::function<std::string()> nativeResVer;  // the version the device holds
        std::function<void(const std::string&)> setNativeResVer;
        std::function<void()> reloadCatalogue;
    };

    static constexpr std::size_t kMaxManifestBytes = 4u << 20;
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    static constexpr std::size_t kParallelDownloads = 4;

    // What the main thread did with the network's input, so tests can hold it to "small
    // results only".
    struct MainThreadWork {
        std::size_t manifestsParsed = 0;  // manifests read on the main thread (should stay 0)
        std::size_t filesChecked = 0;     // downloaded files read on the main thread (should stay 0)
        std::size_t largestPathList = 0;  // the most paths handed over at once
        std::size_t mostDownloadsStarted = 0;  // the most downloads started by one call
    };

    ResourceUpdate(ContentPlaces places, std::weak_ptr<const void> ownerLife, Hooks hooks);
    ~ResourceUpdate();
    ResourceUpdate(const ResourceUpdate&) = delete;
    ResourceUpdate& operator=(const ResourceUpdate&) = delete;

    // Requests the manifest; everything else happens in completions.
    void CheckAssetUpd();

    const std::string& ResRemoteVer() const { return m_resRemoteVer; }
    // Files of the manifest that have not yet arrived and checked out.
    const std::vector<std::string>& RemoteResList() const { return m_remoteResList; }
    // Nothing is being fetched, read or checked.
    bool Idle() const { return !m_manifestBusy && m_inFlight == 0 && m_queued.empty(); }
    const MainThreadWork& Work() const { return m_work; }

private:
    struct ManifestResult;
    struct FileResult;

    void OnManifest(ManifestResult result);
    void StartDownloads();
    void OnFileDone(const std::string& resPath, bool ok);
    void Failed(const std::string& resPath);
    void Finish();
    std::filesystem::path IncomingFile();
    // Runs work on the worker and hands its result to done on the main thread (dropped
    // when the owner is gone).
    template <class Result>
    void OffMainThread(std::function<Result()> work, std::function<void(Result)> done);

    ContentPlaces m_places;
    std::weak_ptr<const void> m_ownerLife;
    Hooks m_hooks;
    engine::MainThreadQueue* m_mainThread = nullptr;
    std::thread::id m_mainThreadId;
    std::string m_resRemoteVer;
    std::vector<std::string> m_remoteResList;
    std::deque<std::string> m_queued;  // listed, not yet requested
    std::size_t m_inFlight = 0;        // requested or being checked
    bool m_failed = false;             // some file of this manifest did not make it
    bool m_finished = false;           // this manifest's outcome is settled
    bool m_manifestBusy = false;
    std::size_t m_incomingSerial = 0;
    MainThreadWork m_work;
    // Last, so it stops (finishing the task at hand) before anything it reports to goes.
    std::unique_ptr<ServiceWorker> m_worker;
};

}  // namespace reel
