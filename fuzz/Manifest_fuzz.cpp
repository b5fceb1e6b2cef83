// The content network's resource manifest.
#include <set>

#include "core/ResourceManifest.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reading = reel::ReadResourceManifest({data, size});
    if (reading.outcome != reel::ManifestReading::Outcome::Read) return 0;
    const auto& files = reading.manifest.files;
    // What the reader promises the update: a bounded list of distinct, bounded paths.
    if (files.size() > reel::ResourceManifest::kMaxFiles) __builtin_trap();
    if (std::set<std::string>(files.begin(), files.end()).size() != files.size()) __builtin_trap();
    for (const auto& path : files)
        if (path.empty() || path.size() > reel::ResourceManifest::kMaxPathLength) __builtin_trap();
    return 0;
}
