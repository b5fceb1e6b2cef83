/*
 * Compares a remote resource version with the stored one, queues the listed paths and downloads
 * them one by one, then records the new version. ResUpdateStatus has to fill the queue before
 * ResUpdateStart, which supplies the two stores that the later steps use. Each result comes back
 * through OnDownloaded, which pops the front entry or retries it, until CompleteUpdate ends the
 * run. The front of m_files is the file in flight, so it leaves the queue only after it has
 * arrived.
 */
#include "services/CloudResourceUpdate.h"

#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/store/KeyValueStore.h"
#include "services/VersionNumber.h"

namespace reel {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "SdkManager ResUpdate";
}

bool CloudResourceUpdate::ResUpdateStatus(std::string_view configText, const fs::path& updPath,
                                          const engine::KeyValueStore& store) {
    if (configText.empty()) return false;
    // With exceptions turned off, broken JSON gives a discarded value, which fails the object test
    // below like an array or a number would.
    const nlohmann::json cfg = nlohmann::json::parse(configText, nullptr, false);
    if (!cfg.is_object()) {
        engine::LogWarning(kTag, "APP_CFG_RES_UPD is not a JSON object; nothing to fetch");
        return false;
    }
    const auto ver = cfg.find("ResVer");
    const std::string remote = ver != cfg.end() && ver->is_string() ? ver->get<std::string>() : std::string();
    const std::string local = store.GetString(kLocalResVerKey, kLocalResVerDefault);
    engine::LogInfo(kTag, "ResUpdateStatus remoteResVer=" + remote.substr(0, 64) + " localResVer=" + local);
    const auto order = CompareVersions(local, remote, kTag);
    if (!order || *order >= 0) return false;

    const auto list = cfg.find("ResList");
    if (list == cfg.end() || !list->is_array() || list->size() > kMaxFiles) {
        engine::LogWarning(kTag, "ResList is missing, not a list or too long; nothing to fetch");
        return false;
    }
    // Gathered in a local list first, so a refused entry leaves m_files and m_updPath as they
    // were.
    std::vector<std::string> paths;
    for (const auto& item : *list) {
        // Each path lands under the update folder and names a file store object: one
        // that could leave either refuses the whole list.
        if (!item.is_string() || !engine::ConfinedPath(updPath, item.get<std::string>(), kTag)) {
            engine::LogWarning(kTag, "ResList holds an entry that is not a plain relative path; the list is refused");
            return false;
        }
        paths.push_back(item.get<std::string>());
    }
    m_updPath = updPath;
    m_files.assign(paths.begin(), paths.end());
    // CompleteUpdate stores m_resVer when the queue is empty, so a list without files must not set
    // it.
    if (!m_files.empty()) m_resVer = remote;
    return !m_files.empty();
}

void CloudResourceUpdate::ResUpdateStart(CloudFileStore* files, engine::KeyValueStore& store) {
    m_store = files;
    m_kv = &store;
    ResUpdateNext();
}

void CloudResourceUpdate::ResUpdateNext() {
    if (m_files.empty()) {
        CompleteUpdate(false);
        return;
    }
    if (!m_store) {
        engine::LogWarning(kTag, "no cloud file store in this run; the resource update ends");
        CompleteUpdate(false);
        return;
    }
    ResUpdateDownload();
}

void CloudResourceUpdate::ResUpdateDownload() {
    const std::string& p = m_files.front();
    const auto file = engine::ConfinedPath(m_updPath, p, kTag);
    std::error_code ec;
    if (file) fs::create_directories(file->parent_path(), ec);
    if (!file || ec) {
        // A folder that cannot be made takes the same route as a failed download and uses up
        // retries too.
        OnDownloaded(FileDownload{false, file ? "cannot create its folder: " + ec.message() : "refused path", 0});
        return;
    }
    const std::string object = "upd/v" + m_resVer + "/" + p;
    m_downloadId = m_store->Download(object, *file, [this, object](const FileDownload& result) {
        if (result.ok)
            engine::LogInfo(kTag, "DisplayDownloadState " + object + ": " + std::to_string(result.bytes) + " of " +
                                      std::to_string(result.bytes) + " bytes");
        OnDownloaded(result);
    });
}

void CloudResourceUpdate::OnDownloaded(const FileDownload& result) {
    // Cleared first, because the code below may start another download, whose new id must not be
    // wiped.
    m_downloadId = 0;
    if (!result.ok) {
        engine::LogWarning(kTag, "download of " + m_files.front() + " failed: " + result.error);
        // With no retry used yet, a file that keeps failing is tried four times: once, then three
        // retries.
        if (m_retryIndex < kMaxRetries) {
            ++m_retryIndex;
            engine::LogInfo(kTag, "retry " + std::to_string(m_retryIndex) + " of " + std::to_string(kMaxRetries));
            ResUpdateNext();
        } else {
            engine::LogWarning(kTag, "retries used up; the resource update is given up with " +
                                         std::to_string(m_files.size()) + " file(s) missing");
            CompleteUpdate(false);
        }
        return;
    }
    m_files.pop_front();
    if (m_files.empty()) CompleteUpdate(true);
    else ResUpdateNext();
}

void CloudResourceUpdate::CompleteUpdate(bool succ) {
    // A run given up with entries still queued fails this test, so the queue may be cleared only
    // afterwards.
    if (!m_resVer.empty() && m_files.empty() && m_kv) {
        m_kv->SetString(kLocalResVerKey, m_resVer);
        m_kv->Commit();
        engine::LogInfo(kTag, "resources now at version " + m_resVer);
        m_resVer.clear();
    }
    if (!succ) engine::LogInfo(kTag, "CompleteUpdate: not every file arrived");
    m_files.clear();
}

void CloudResourceUpdate::CancelOperation() {
    if (!m_downloadId) return;
    engine::LogInfo(kTag, "download cancelled");
    m_store->Cancel(m_downloadId);
    // The store stays silent after a cancel, so the failure is reported by hand. While retries
    // remain, the same file is requested again at once.
    OnDownloaded(FileDownload{false, "cancelled", 0});
}

void CloudResourceUpdate::Clear() {
    // Unlike CancelOperation, this skips OnDownloaded, so no retry follows.
    if (m_downloadId && m_store) m_store->Cancel(m_downloadId);
    m_downloadId = 0;
    m_files.clear();
}

}  // namespace reel
