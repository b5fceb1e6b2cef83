#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// Writes build outputs, leaving a file alone when it already holds the same bytes, so a
// rebuild keeps dates and downstream steps see no change. Remembers what it produced so
// stale files can be cleared from folders the tool owns.
class OutputFiles {
public:
    // False (with the reason in Errors) when the file cannot be written.
    bool Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
    bool Write(const std::filesystem::path& file, std::string_view text);
    // Deletes the regular files under dir (not recursing) that this run did not write.
    void Prune(const std::filesystem::path& dir);

    int Written() const { return m_written; }
    int Unchanged() const { return m_unchanged; }
    int Removed() const { return m_removed; }
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    std::set<std::filesystem::path> m_produced;
    int m_written = 0;
    int m_unchanged = 0;
    int m_removed = 0;
    std::vector<std::string> m_errors;
};

// A 64-bit FNV-1a hash: stable across machines and compilers, for seeds and versions.
std::uint64_t StableHash(std::span<const std::uint8_t> bytes);
std::uint64_t StableHash(std::string_view text);

}  // namespace reel
