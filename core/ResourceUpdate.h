#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ContentPlaces.h"

namespace reel {

// The start-up check for new resource files: reads the manifest
// "<base>/prod/<package>/manifest.json" ({"ResVer": ..., "ResList": [paths]}), and when
// its version differs from the one the device holds, downloads every listed file into
// the update folder at its path. When the last one has arrived, the device's version
// advances and the catalogue is reloaded. A failed or refused file leaves the version
// alone, so the next start fetches the whole list again.
class ResourceUpdate {
public:
    struct Hooks {
        std::function<std::string()> nativeResVer;  // the version the device holds
        std::function<void(const std::string&)> setNativeResVer;
        std::function<void()> reloadCatalogue;
    };

    ResourceUpdate(ContentPlaces places, std::weak_ptr<const void> ownerLife, Hooks hooks);

    // Requests the manifest; everything else happens in completions.
    void CheckAssetUpd();

    const std::string& ResRemoteVer() const { return m_resRemoteVer; }
    // Files of the manifest still to arrive.
    const std::vector<std::string>& RemoteResList() const { return m_remoteResList; }

private:
    void OnManifest(const std::vector<std::uint8_t>& body);
    void LoadRomateRes(const std::string& resPath);

    ContentPlaces m_places;
    std::weak_ptr<const void> m_ownerLife;
    Hooks m_hooks;
    std::string m_resRemoteVer;
    std::vector<std::string> m_remoteResList;
};

}  // namespace reel
