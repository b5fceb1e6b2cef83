/*
 * Maps a request path to a regular file below one root folder. The constructor keeps the canonical
 * root, or none when the folder cannot be resolved, and then Resolve refuses every path. Resolve
 * checks the text of the path first and asks the file system only afterwards.
 */
#include "server/FileStore.h"

#include <algorithm>

namespace server {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSegments = 16;
constexpr std::size_t kMaxSegment = 128;

bool ValidFileSegment(std::string_view segment) {
    if (segment.empty() || segment.size() > kMaxSegment || segment.front() == '.') return false;
    for (const char c : segment) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

FileStore::FileStore(std::optional<fs::path> root) {
    if (!root) return;
    std::error_code ec;
    fs::path canonical = fs::canonical(*root, ec);
    if (!ec && fs::is_directory(canonical, ec)) m_root = std::move(canonical);
}

std::optional<fs::path> FileStore::Resolve(std::string_view path) const {
    if (!m_root) return std::nullopt;
    fs::path file = *m_root;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // Empty segments fail too, so "/a", "a//b" and "a/" end here.
        if (!ValidFileSegment(segment) || ++count > kMaxSegments) return std::nullopt;
        file /= std::string(segment);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Compared by path component, not by text: with root /srv/upd, the real path /srv/upd2/x
    // differs at the last root component and is refused.
    const auto [rootEnd, realIt] = std::mismatch(m_root->begin(), m_root->end(), real.begin(), real.end());
    if (rootEnd != m_root->end()) return std::nullopt;
    return real;
}

}  // namespace server
