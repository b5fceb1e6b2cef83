#include "core/CatalogueLoader.h"

#include "core/CatalogueRules.h"
#include "core/EDTCommon.h"
#include "engine/base/Log.h"

namespace reel {

namespace {
constexpr const char* kTag = "CatalogueLoader";

// A downloaded catalogue replaces the packaged one only when it keeps every rule the
// game relies on; an empty or broken one would strand the player.
bool CatalogueIsSound(const LevelConfig& config, const std::string& source) {
    const auto problems = rules::CheckCatalogue(config, 5);
    for (const std::string& problem : problems) engine::LogWarning(kTag, source + ": " + problem);
    return problems.empty();
}
}  // namespace

CatalogueLoader::CatalogueLoader(ContentPlaces places) : m_places(std::move(places)) {}

std::shared_ptr<const LevelConfig> CatalogueLoader::ReadBundle(const std::filesystem::path& file) const {
    const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), file);
    if (!plain) return nullptr;
    auto config = LevelConfig::FromBundle(*plain, m_places.BundleName(), file.string());
    if (!config) return nullptr;
    return std::make_shared<const LevelConfig>(std::move(*config));
}

std::shared_ptr<const LevelConfig> CatalogueLoader::LoadLevelAsset() const {
    const auto downloaded = m_places.DownloadedBundle();
    std::error_code ec;
    if (std::filesystem::exists(downloaded, ec)) {
        auto config = ReadBundle(downloaded);
        if (config && CatalogueIsSound(*config, downloaded.string())) return config;
        // A bundle we cannot use would fail every start; the next update fetches it again.
        engine::LogWarning(kTag, "downloaded catalogue " + downloaded.string() +
                                     " cannot be used; deleting it and using the packaged one");
        std::filesystem::remove(downloaded, ec);
    }
    return LoadNativeLevelAsset();
}

std::shared_ptr<const LevelConfig> CatalogueLoader::LoadNativeLevelAsset() const {
    const auto packaged = m_places.PackagedBundle();
    auto config = ReadBundle(packaged);
    if (!config) engine::LogError(kTag, "packaged catalogue " + packaged.string() + " is missing or damaged");
    return config;
}

}  // namespace reel
