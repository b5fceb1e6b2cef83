/*
 * Renames a damaged file and its companions to one shared, time-stamped name in the same folder. A
 * free name is picked first, then the main file moves, then each companion that exists; the first
 * rename to fail ends the work with its reason in `why`.
 */
#include "engine/store/DamagedFile.h"

#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

fs::path AsideName(const fs::path& file) {
    fs::path base = file;
    base += ".damaged-" + LocalStamp();
    fs::path candidate = base;
    std::error_code ec;
    // Two damaged files within one second must not overwrite each other.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)) && n < 1000; ++n) {
        // Starting again from the base keeps the numbers from piling up: names go "-2", then "-3",
        // not "-2-3".
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

std::optional<fs::path> KeepAside(const fs::path& file, std::string& why, std::initializer_list<const char*> suffixes) {
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : suffixes) {
        fs::path from = file;
        from += suffix;
        // A missing companion is skipped. symlink_status looks at the link itself, so even a
        // dangling link is moved.
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::path to = aside;
        to += suffix;
        fs::rename(from, to, ec);
        if (ec) {
            why = "moving " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace engine
