#include "engine/base/GameFolders.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/base/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool EmptyOrMissing(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    return fs::is_directory(path, ec) && fs::is_empty(path, ec);
}

// Moves from to to; across file systems by copying and then removing the original.
// Returns a message on failure, empty on success.
std::string Move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (EmptyOrMissing(to)) fs::remove(to, ec);  // an empty target folder would refuse a rename
    ec.clear();
    fs::rename(from, to, ec);
    if (!ec) return {};
    if (ec != std::errc::cross_device_link) return ec.message();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        const std::string message = ec.message();
        fs::remove_all(to, ec);  // keep the original whole rather than half a copy
        return message;
    }
    fs::remove_all(from, ec);
    return {};
}

}  // namespace

GameFolders ResolveGameFolders(const fs::path& dataOverride) {
    if (!dataOverride.empty()) return {dataOverride, dataOverride, dataOverride / "upd"};
    return {DefaultDataDir(), DefaultStateDir(), DefaultCacheDir()};
}

MovedFiles MoveOldFiles(const GameFolders& folders) {
    struct Old {
        fs::path from, to;
    };
    const std::vector<Old> moves{
        {folders.data / "reelquiz.log", folders.LogFile()},
        {folders.data / "reelquiz.log.1", folders.state / "reelquiz.log.1"},
        {folders.data / "upd", folders.cache},
    };
    MovedFiles result;
    for (const Old& old : moves) {
        std::error_code ec;
        if (old.from == old.to || !fs::exists(old.from, ec) || !EmptyOrMissing(old.to)) continue;
        const std::string problem = Move(old.from, old.to);
        if (problem.empty()) result.moved.push_back(old.from.string() + " -> " + old.to.string());
        else result.failed.push_back(old.from.string() + ": " + problem);
    }
    return result;
}

}  // namespace engine
