#pragma once

#include <functional>
#include <memory>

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

    // The downloaded bundle if usable (a damaged one is deleted), else the packaged one.
    std::shared_ptr<const LevelConfig> LoadLevelAsset() const;
    // The packaged bundle only; null (logged) when it is missing or damaged.
    std::shared_ptr<const LevelConfig> LoadNativeLevelAsset() const;

private:
    std::shared_ptr<const LevelConfig> ReadBundle(const std::filesystem::path& file) const;

    ContentPlaces m_places;
};

}  // namespace reel
