/*
 * Turns the raw bytes of a manifest into a version and a list of distinct paths, or into a refusal
 * with its reason. The version is settled first, and the list is looked at only when there is one.
 * One bad entry discards everything read up to then.
 */
#include "core/ResourceManifest.h"

#include <set>

#include <nlohmann/json.hpp>

namespace reel {

ManifestReading ReadResourceManifest(std::span<const std::uint8_t> bytes) {
    using Outcome = ManifestReading::Outcome;
    using Limits = ResourceManifest;
    ManifestReading reading;
    // Clears the half-filled manifest as well, so a refusal carries neither a version nor paths
    // from before the bad entry.
    const auto refuse = [&](std::string problem) {
        reading.outcome = Outcome::Refused;
        reading.problem = std::move(problem);
        reading.manifest = {};
        return reading;
    };
    const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
    const auto ver = j.find("ResVer");
    // Without a version the list is not examined, so even a malformed "ResList" ends as NoVersion
    // here.
    if (ver == j.end() || ver->is_null()) {
        reading.outcome = Outcome::NoVersion;
        return reading;
    }
    if (!ver->is_string()) return refuse("\"ResVer\" is not a string");
    reading.manifest.version = ver->get<std::string>();

    const auto list = j.find("ResList");
    if (list != j.end()) {
        if (!list->is_array()) return refuse("\"ResList\" is not a list");
        // Counts raw entries, duplicates included: 4096 pass, 4097 are refused.
        if (list->size() > Limits::kMaxFiles)
            return refuse("\"ResList\" holds " + std::to_string(list->size()) + " entries; at most " +
                          std::to_string(Limits::kMaxFiles) + " are taken");
        reading.manifest.hasList = true;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& entry = (*list)[i];
            if (!entry.is_string()) return refuse("\"ResList\" entry " + std::to_string(i) + " is not a string");
            const std::string& path = entry.get_ref<const std::string&>();
            if (path.empty() || path.size() > Limits::kMaxPathLength)
                return refuse("\"ResList\" entry " + std::to_string(i) + " is empty or longer than " +
                              std::to_string(Limits::kMaxPathLength) + " bytes");
            // insert reports true just for a first sighting, so ["a", "b", "a"] yields a, b in the
            // order given.
            if (seen.insert(path).second) reading.manifest.files.push_back(path);
        }
    }
    reading.outcome = Outcome::Read;
    return reading;
}

}  // namespace reel
