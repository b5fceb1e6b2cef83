#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// Checks a file downloaded from the content network before it takes the place of what
// the device holds, by what its manifest path says it is:
// - "LvAssets/<name>": a scrambled catalogue bundle whose asset (the member named like
//   the file, in any case) is a catalogue every record of which reads and which keeps
//   every catalogue rule;
// - "CpImages/...": a scrambled picture that decodes;
// - anything else: taken as it is.
// The problems found (empty when the file may be used). Safe on any thread.
std::vector<std::string> CheckResourceFile(std::string_view resPath, std::span<const std::uint8_t> bytes);

// The catalogue check on descrambled bundle bytes, for the asset assetName (compared
// in any case).
std::vector<std::string> CheckCatalogueBundle(std::span<const std::uint8_t> plain, std::string_view assetName);

}  // namespace reel
