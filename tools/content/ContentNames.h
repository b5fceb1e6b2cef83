#pragma once

#include <string>

namespace reel {

// Names the game looks the content up by.
inline constexpr const char* kCountryName = "English";  // the picture folder on the server
inline constexpr const char* kMainCatalogueAsset = "EnglishLevel";
inline constexpr const char* kDefaultPackageId = "com.reelquiz.game";

// The file a catalogue bundle is stored in: its asset name in lower case ("englishlevel").
std::string BundleFileName(const std::string& asset);

}  // namespace reel
