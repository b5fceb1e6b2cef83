#include "core/ResourceUpdate.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "ResourceUpdate";

// "ResVer" may be a number or a string; it is compared as text.
std::string VersionText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

ResourceUpdate::ResourceUpdate(ContentPlaces places, std::weak_ptr<const void> ownerLife, Hooks hooks)
    : m_places(std::move(places)), m_ownerLife(std::move(ownerLife)), m_hooks(std::move(hooks)) {}

void ResourceUpdate::CheckAssetUpd() {
    const std::string url = m_places.RemoteRoot() + "/manifest.json";
    engine::Engine::Instance().Web().Get(url, [this, life = m_ownerLife](const engine::WebResponse& response) {
        if (life.expired()) return;
        if (!response.ok) {
            engine::LogInfo(kTag, "no manifest: " + response.error);
            return;
        }
        OnManifest(response.body);
    });
}

void ResourceUpdate::OnManifest(const std::vector<std::uint8_t>& body) {
    const nlohmann::json manifest = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        engine::LogWarning(kTag, "manifest is not a JSON object; ignored");
        return;
    }
    const auto ver = manifest.find("ResVer");
    if (ver == manifest.end() || ver->is_null()) return;
    const std::string remote = VersionText(*ver);
    if (remote == m_hooks.nativeResVer()) return;

    m_resRemoteVer = remote;
    const auto list = manifest.find("ResList");
    if (list == manifest.end()) return;
    if (!list->is_array()) {
        engine::LogWarning(kTag, "manifest \"ResList\" is not a list; ignored");
        return;
    }
    m_remoteResList.clear();
    for (const auto& path : *list) {
        if (path.is_string()) m_remoteResList.push_back(path.get<std::string>());
        else engine::LogWarning(kTag, "manifest \"ResList\" entry " + path.dump() + " is not a path; ignored");
    }
    // Copied: completions edit the list while downloads are being started.
    const std::vector<std::string> paths = m_remoteResList;
    for (const std::string& path : paths) LoadRomateRes(path);
}

void ResourceUpdate::LoadRomateRes(const std::string& resPath) {
    // The manifest comes from outside: a path may only name a file inside the update folder.
    const auto target = engine::ConfinedPath(m_places.UpdateDir(), resPath, kTag);
    // A refused path (logged by ConfinedPath) stays in the list, so a broken manifest
    // never advances the version.
    if (!target) return;
    const std::string url = m_places.RemoteRoot() + "/" + resPath;
    engine::Engine::Instance().Web().Get(
        url, [this, life = m_ownerLife, resPath, file = *target](const engine::WebResponse& response) {
            if (life.expired()) return;
            if (!response.ok) {
                engine::LogInfo(kTag, "resource " + resPath + " not fetched: " + response.error);
                SdkManager::Instance().LogEvent("upd:level:loadfail", "level", resPath);
                return;
            }
            if (!engine::WriteFileAtomic(file, response.body)) {
                engine::LogWarning(kTag, "could not write " + file.string());
                SdkManager::Instance().LogEvent("upd:level:loadfail", "level", resPath);
                return;
            }
            const auto it = std::find(m_remoteResList.begin(), m_remoteResList.end(), resPath);
            if (it == m_remoteResList.end()) return;
            m_remoteResList.erase(it);
            if (!m_remoteResList.empty()) return;
            if (!m_resRemoteVer.empty()) m_hooks.setNativeResVer(m_resRemoteVer);
            engine::LogInfo(kTag, "resources updated to " + m_resRemoteVer);
            if (m_hooks.reloadCatalogue) m_hooks.reloadCatalogue();
        });
}

}  // namespace reel
