#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "core/ContentPlaces.h"
#include "core/LevelConfig.h"

namespace reel {

// Loads the level catalogue from its scrambled bundle: the downloaded one in the
// update folder when it exists and holds the catalogue, else the packaged one. A
// downloaded bundle that cannot be used is deleted so the next start does not trip on
// it again.
class CatalogueLoader {
public:
    explicit CatalogueLoader(ContentPlaces places);
    // Waits for a load still running on its worker.
    ~CatalogueLoader() = default;
    CatalogueLoader(const CatalogueLoader&) = delete;
    CatalogueLoader& operator=(const CatalogueLoader&) = delete;

    // The downloaded bundle if usable (a damaged one is deleted), else the packaged one.
    std::shared_ptr<const LevelConfig> LoadLevelAsset() const;
    // The packaged bundle only; null (logged) when it is missing or damaged.
    std::shared_ptr<const LevelConfig> LoadNativeLevelAsset() const;

    // LoadLevelAsset on a worker thread, so a large catalogue costs the frames nothing.
    // A load already running is waited for and its outcome dropped.
    void StartLoadLevelAsset();
    bool Loading() const { return m_pending.valid(); }
    // The outcome of the started load once it is done (`wait`: blocks until it is):
    // nothing while it runs or when none was started; null inside when no catalogue
    // could be read (logged).
    std::optional<std::shared_ptr<const LevelConfig>> TakeLoaded(bool wait);

private:
    ContentPlaces m_places;
    std::future<std::shared_ptr<const LevelConfig>> m_pending;
};

}  // namespace reel
