#pragma once

#include <filesystem>
#include <string>

namespace reel {

// Where level pictures, catalogue bundles and resource files live: on the content
// network, in the update folder of the data folder, and in the packaged assets.
struct ContentPlaces {
    std::string baseUrl;  // content network base, without "/prod"
    std::string packageId;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::string country;  // the current language's country name, e.g. "English"
    std::filesystem::path cacheDir;  // the download cache; empty: "<data>/upd"

    // "<base>/prod/<package>"
    std::string RemoteRoot() const { return baseUrl + "/prod/" + packageId; }
    // The download cache, "<data>/upd" unless set
    std::filesystem::path UpdateDir() const { return cacheDir.empty() ? dataDir / "upd" : cacheDir; }
    // "<cache>/CpImages"
    std::filesystem::path PictureCacheDir() const { return UpdateDir() / "CpImages"; }
    // "<country>Level", the catalogue asset and bundle name; its file is the lower case.
    std::string BundleName() const { return country + "Level"; }
    std::string BundleFileName() const;
    // "<cache>/LvAssets/<bundle file>" and "<assets>/LvAssets/<bundle file>"
    std::filesystem::path DownloadedBundle() const { return UpdateDir() / "LvAssets" / BundleFileName(); }
    std::filesystem::path PackagedBundle() const { return assetsDir / "LvAssets" / BundleFileName(); }
    // "<assets>/LevelImages/<name>.png"
    std::filesystem::path PackagedPicture(const std::string& name) const {
        return assetsDir / "LevelImages" / (name + ".png");
    }
    // "<data>/spread"
    std::filesystem::path SpreadDir() const { return dataDir / "spread"; }
};

}  // namespace reel
