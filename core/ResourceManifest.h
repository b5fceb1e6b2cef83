#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace reel {

// The content network's list of resource files: {"ResVer": "...", "ResList": [paths]}.
struct ResourceManifest {
    // A manifest longer than this is refused whole: the game ships a few hundred files.
    static constexpr std::size_t kMaxFiles = 4096;
    static constexpr std::size_t kMaxPathLength = 256;

    std::string version;             // "ResVer"
    std::vector<std::string> files;  // "ResList", in order, each once
    bool hasList = false;            // "ResList" was there
};

struct ManifestReading {
    enum class Outcome {
        Read,       // manifest holds what was read
        NoVersion,  // a JSON object without "ResVer" (or null): nothing is announced
        Refused,    // see problem
    };
    Outcome outcome = Outcome::Refused;
    ResourceManifest manifest;
    std::string problem;  // for the log line
};

// The manifest comes from outside, so it is read strictly: anything but a JSON object
// whose "ResVer" is a string and whose "ResList", when present, is a list of at most
// kMaxFiles non-empty strings of at most kMaxPathLength bytes is refused. Where a path
// may lead is for the caller to check.
ManifestReading ReadResourceManifest(std::span<const std::uint8_t> bytes);

}  // namespace reel
