// The catalogue and bundle reader: plain catalogue JSON, a descrambled bundle, and the
// rules a downloaded catalogue must keep.
#include "core/CatalogueRules.h"
#include "core/EDTCommon.h"
#include "core/LevelConfig.h"
#include "core/ResourceCheck.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reel::fuzz::QuietLog();
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto config = reel::LevelConfig::Parse(reel::fuzz::AsText(data, size), "fuzz")) {
        reel::catalogue::CheckCatalogue(*config);
        config->MaxChapter();
        config->Find(1, 1, 1);
    }
    if (const auto config = reel::LevelConfig::FromBundle(bytes, "EnglishLevel", "fuzz"))
        reel::catalogue::CheckCatalogue(*config);
    reel::CheckCatalogueBundle(bytes, "EnglishLevel");
    // The same bytes as a downloaded, scrambled bundle.
    reel::CheckResourceFile("LvAssets/englishlevel", bytes);
    return 0;
}
