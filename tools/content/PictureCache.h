#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reel {

// Remembers, per picture, what it was drawn from and what was written, so a rebuild
// redraws only the pictures whose question (or the tool, its font, the key) changed.
// A written file that no longer holds the recorded bytes is drawn again.
class PictureCache {
public:
    // An unreadable or damaged cache file is an empty cache.
    static PictureCache Load(const std::filesystem::path& file);

    // The bytes of `output` when it was made from `inputHash` and still holds what was written.
    std::optional<std::vector<std::uint8_t>> Reuse(const std::string& name, std::uint64_t inputHash,
                                                   const std::filesystem::path& output) const;
    void Record(const std::string& name, std::uint64_t inputHash, std::uint64_t outputHash);
    // The names Load found that were neither reused nor recorded since: pictures that went away.
    std::vector<std::string> Dropped() const;
    // Writes the entries recorded or reused since Load; false when the file cannot be written.
    bool Save(const std::filesystem::path& file) const;

private:
    struct Entry {
        std::uint64_t input = 0;
        std::uint64_t output = 0;
    };
    std::map<std::string, Entry> m_old;
    mutable std::map<std::string, Entry> m_now;
};

}  // namespace reel
