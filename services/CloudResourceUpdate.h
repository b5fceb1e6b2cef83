#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/CloudServices.h"

namespace engine {
class KeyValueStore;
}

namespace reel {

// The resource update over the cloud file store: the remote "APP_CFG_RES_UPD" text
// ({"ResVer": "a.b.c.d", "ResSize": .., "ResList": [paths]}) names a resource version
// newer than the device's ("LocalResVer", default "1.0.0.0") and the files to fetch,
// one after another, from "upd/v<ResVer>/<path>" into the update folder at <path>.
// Failures share one retry count for the whole run of files: at most kMaxRetries
// retries in all, then the update is given up. The device's version only advances
// when every listed file arrived. Nothing in the game starts it.
//
// Main thread only. The list comes from outside: a version that is not four decimal
// parts, or a list with a path that could leave the update folder, is refused whole.
class CloudResourceUpdate {
public:
    static constexpr int kMaxRetries = 3;
    static constexpr std::size_t kMaxFiles = 1000;
    static constexpr const char* kLocalResVerKey = "LocalResVer";
    static constexpr const char* kLocalResVerDefault = "1.0.0.0";

    // Reads the remote text against the store; fills the list when there is something
    // newer. False when there is nothing to fetch.
    bool ResUpdateStatus(std::string_view configText, const std::filesystem::path& updPath,
                         const engine::KeyValueStore& store);
    // Starts fetching the list (files may be null: no file store, the update ends at once).
    void ResUpdateStart(CloudFileStore* files, engine::KeyValueStore& store);
    // Cancels the running download; it counts as a failed attempt.
    void CancelOperation();
    // Empties the list (the hub ends).
    void Clear();

    const std::deque<std::string>& UpdFileList() const { return m_files; }
    const std::string& UpdResVer() const { return m_resVer; }
    int RetryIndex() const { return m_retryIndex; }
    bool OperationInProgress() const { return m_downloadId != 0; }

private:
    void ResUpdateNext();
    void ResUpdateDownload();
    void OnDownloaded(const FileDownload& result);
    void CompleteUpdate(bool succ);

    std::filesystem::path m_updPath;
    std::deque<std::string> m_files;
    std::string m_resVer;
    int m_retryIndex = 0;
    CloudFileStore* m_store = nullptr;
    engine::KeyValueStore* m_kv = nullptr;
    CloudFileStore::DownloadId m_downloadId = 0;
};

}  // namespace reel
