/*
 * Writes a tool's outputs and then clears leftovers. Write enters each path in a shared set, which
 * Prune reads to tell current files from stale ones, so Prune has to come after the writes for its
 * folder. Failures collect as messages and the run goes on.
 */
#include "tools/content/OutputFiles.h"

#include <algorithm>

#include "engine/base/Paths.h"

namespace reel {

bool OutputFiles::Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path key = file.lexically_normal();
    // Entered before the write is tried, so after a failed write Prune still spares the older file
    // of that name.
    m_produced.insert(key);
    if (const auto existing = engine::ReadFileBytes(key);
        existing && std::equal(existing->begin(), existing->end(), bytes.begin(), bytes.end())) {
        ++m_unchanged;
        return true;
    }
    if (!engine::WriteFileAtomic(key, bytes)) {
        m_errors.push_back("cannot write " + key.string());
        return false;
    }
    ++m_written;
    return true;
}

bool OutputFiles::Write(const std::filesystem::path& file, std::string_view text) {
    return Write(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void OutputFiles::Prune(const std::filesystem::path& dir) {
    std::error_code ec;
    // Collected first and removed after the walk, since deleting during a directory iteration
    // leaves it unspecified whether the entry still turns up.
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && !m_produced.contains(it->path().lexically_normal())) stale.push_back(it->path());
    }
    for (const auto& file : stale) {
        if (std::filesystem::remove(file, ec))
            ++m_removed;
        else
            m_errors.push_back("cannot remove stale " + file.string());
    }
}

std::uint64_t StableHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        // The xor comes before the multiply, whose overflow wraps modulo 2^64; empty input returns
        // the starting value.
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t StableHash(std::string_view text) {
    return StableHash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace reel
