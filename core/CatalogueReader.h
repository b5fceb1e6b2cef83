#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/LevelConfig.h"

namespace reel {

// Reads a descrambled catalogue bundle ({"EnglishLevel": {"LevelList": [...]}}) straight
// into a LevelConfig in one pass over the bytes, with no JSON document in between: the
// same result and the same rules as LevelConfig::FromBundle (malformed records skipped
// with a log line, nothing for bytes that are not such a bundle) at about the cost of
// parsing the JSON alone, which matters for large catalogues.
std::optional<LevelConfig> ReadCatalogueBundle(std::span<const std::uint8_t> bundle, std::string_view assetName,
                                               std::string_view source);

}  // namespace reel
