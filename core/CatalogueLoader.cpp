#include "core/CatalogueLoader.h"

#include <chrono>

#include "core/CatalogueReader.h"
#include "core/EDTCommon.h"
#include "engine/base/Log.h"

namespace reel {

namespace {

constexpr const char* kTag = "CatalogueLoader";

// Touches nothing but its arguments and the files, so it may run on any thread.
std::shared_ptr<const LevelConfig> ReadBundle(const ContentPlaces& places, const std::filesystem::path& file) {
    const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), file);
    if (!plain) return nullptr;
    auto config = ReadCatalogueBundle(*plain, places.BundleName(), file.string());
    if (!config) return nullptr;
    return std::make_shared<const LevelConfig>(std::move(*config));
}

std::shared_ptr<const LevelConfig> LoadNative(const ContentPlaces& places) {
    const auto packaged = places.PackagedBundle();
    auto config = ReadBundle(places, packaged);
    if (!config) engine::LogError(kTag, "packaged catalogue " + packaged.string() + " is missing or damaged");
    return config;
}

std::shared_ptr<const LevelConfig> Load(const ContentPlaces& places) {
    const auto downloaded = places.DownloadedBundle();
    std::error_code ec;
    if (std::filesystem::exists(downloaded, ec)) {
        if (auto config = ReadBundle(places, downloaded)) return config;
        // A bundle we cannot use would fail every start; the next update fetches it again.
        engine::LogWarning(kTag, "downloaded catalogue " + downloaded.string() +
                                     " cannot be used; deleting it and using the packaged one");
        std::filesystem::remove(downloaded, ec);
    }
    return LoadNative(places);
}

}  // namespace

CatalogueLoader::CatalogueLoader(ContentPlaces places) : m_places(std::move(places)) {}

std::shared_ptr<const LevelConfig> CatalogueLoader::LoadLevelAsset() const { return Load(m_places); }

std::shared_ptr<const LevelConfig> CatalogueLoader::LoadNativeLevelAsset() const { return LoadNative(m_places); }

void CatalogueLoader::StartLoadLevelAsset() {
    if (m_pending.valid()) m_pending.wait();
    // The worker gets its own copy of the places: nothing it reads changes under it.
    m_pending = std::async(std::launch::async, [places = m_places] { return Load(places); });
}

std::optional<std::shared_ptr<const LevelConfig>> CatalogueLoader::TakeLoaded(bool wait) {
    if (!m_pending.valid()) return std::nullopt;
    if (!wait && m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return m_pending.get();
}

}  // namespace reel
