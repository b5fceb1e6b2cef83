#include "engine/base/Paths.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "Paths";
// Longer than any name we produce; anything bigger is junk or an attack.
constexpr std::size_t kMaxRelativeLength = 1024;

// Owns a POSIX file descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now and reports whether close succeeded (it can report a late write error).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void Reset() { Close(); }

private:
    int m_fd;
};

std::string Errno() { return std::strerror(errno); }

const char* EnvOrNull(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The refused text goes into the log, so control characters are escaped (no
// forged log lines) and very long input is cut.
std::string Printable(std::string_view text) {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(text.size(), 200);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

// True when `inner` equals `outer` or lies below it; both must be normalised.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto innerIt = inner.begin();
    for (auto outerIt = outer.begin(); outerIt != outer.end(); ++outerIt, ++innerIt) {
        // A trailing separator shows up as an empty last element.
        if (outerIt->empty() && std::next(outerIt) == outer.end()) return true;
        if (innerIt == inner.end() || *innerIt != *outerIt) return false;
    }
    return true;
}

// Why text cannot be a relative path under a root, or nullptr when it can.
// Fills parts with its non-trivial components.
const char* LexicalProblem(std::string_view text, std::vector<std::string_view>& parts) {
    if (text.empty()) return "empty";
    if (text.size() > kMaxRelativeLength) return "too long";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "control character";
        if (ch == '\\') return "backslash";
        if (ch == ':') return "colon (drive letter or scheme)";
    }
    if (text.front() == '/') return "absolute";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") return "parent component";
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) return "names the root itself";
    return nullptr;
}

// Why an existing symlink along root/parts leads outside root, or nullptr.
const char* SymlinkProblem(const fs::path& root, const std::vector<std::string_view>& parts) {
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return "root cannot be resolved";
    fs::path current = root;
    for (const std::string_view part : parts) {
        current /= part;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (ec || status.type() == fs::file_type::not_found) return nullptr;  // nothing further exists
        if (status.type() != fs::file_type::symlink) continue;
        // canonical needs the whole chain to exist, so a dangling link (which
        // a write would follow to wherever it points) is refused too.
        const fs::path target = fs::canonical(current, ec);
        if (ec) return "symlink that does not resolve";
        if (!IsWithin(target, realRoot)) return "symlink leading outside the root";
    }
    return nullptr;
}

bool FsyncFolder(const fs::path& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.Valid() && ::fsync(dir.Get()) == 0;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        LogWarning(kTag, "cannot read /proc/self/exe (" + ec.message() + "); using the current folder");
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

namespace {

// $<variable>/reelquiz when the variable holds an absolute path (the XDG rules ignore a
// relative one), else $HOME/<homeRelative>/reelquiz, else ./<last>.
fs::path XdgDir(const char* variable, const fs::path& homeRelative, const char* last) {
    if (const char* xdg = EnvOrNull(variable); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "reelquiz";
    if (const char* home = EnvOrNull("HOME")) return fs::path(home) / homeRelative / "reelquiz";
    return fs::path(".") / last;
}

// The first existing folder of candidates, else the first with a log line.
fs::path FirstExistingDir(const std::vector<fs::path>& candidates, const char* what) {
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
    LogWarning(kTag, std::string("no ") + what + " folder next to the executable; expecting " + candidates[0].string());
    return candidates[0];
}

}  // namespace

fs::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", fs::path(".local") / "share", "reelquiz-data"); }
fs::path DefaultStateDir() { return XdgDir("XDG_STATE_HOME", fs::path(".local") / "state", "reelquiz-state"); }
fs::path DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache", "reelquiz-cache"); }

fs::path FindAssetsDir(const fs::path& override) {
    if (!override.empty()) return override;
    const fs::path exeDir = ExecutableDir();
    return FirstExistingDir({exeDir / "assets", exeDir / ".." / "share" / "reelquiz" / "assets"}, "assets");
}

fs::path FindContentDir() {
    const fs::path exeDir = ExecutableDir();
    return FirstExistingDir({exeDir / "content", exeDir / ".." / "share" / "reelquiz" / "content"}, "content");
}

bool AppendCapped(const fs::path& file, std::string_view text, std::uintmax_t maxBytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > 0 && size + text.size() > maxBytes) {
        fs::path old = file;
        old += ".1";
        fs::rename(file, old, ec);
        if (ec) LogWarning(kTag, "cannot rotate " + file.string() + ": " + ec.message());
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

std::optional<fs::path> ConfinedPath(const fs::path& root, std::string_view relative, std::string_view logTag) {
    std::vector<std::string_view> parts;
    const char* problem = LexicalProblem(relative, parts);
    if (!problem) problem = SymlinkProblem(root, parts);
    if (problem) {
        LogWarning(logTag, "refused path '" + Printable(relative) + "' : " + problem);
        return std::nullopt;
    }
    fs::path joined = root;
    for (const std::string_view part : parts) joined /= part;
    return joined;
}

bool WriteFileAtomic(const fs::path& file, std::span<const std::uint8_t> bytes) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogWarning(kTag, "cannot create folder " + folder.string() + ": " + ec.message());
        return false;
    }
    std::string tempName = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    UniqueFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        LogWarning(kTag, "cannot create a temp file next to " + file.string() + ": " + Errno());
        return false;
    }
    // mkstemp makes 0600; keep what the old file had, else the usual 0644.
    struct stat old {};
    const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // close can report a late write error (NFS, full disk), so it counts too.
    written = fd.Close() && written;
    if (!written) {
        LogWarning(kTag, "cannot write " + file.string() + ": " + Errno());
        ::unlink(tempName.c_str());
        return false;
    }
    if (::rename(tempName.c_str(), file.c_str()) != 0) {
        LogWarning(kTag, "cannot replace " + file.string() + ": " + Errno());
        ::unlink(tempName.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    if (!FsyncFolder(folder)) LogDebug(kTag, "cannot fsync folder " + folder.string() + ": " + Errno());
    return true;
}

bool WriteFileAtomic(const fs::path& file, std::string_view text) {
    return WriteFileAtomic(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        // A missing file is routine (first run, not downloaded yet).
        if (errno == ENOENT) LogDebug(kTag, "no file " + file.string());
        else LogWarning(kTag, "cannot open " + file.string() + ": " + Errno());
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        LogWarning(kTag, "not a regular file: " + file.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            LogWarning(kTag, "cannot read " + file.string() + ": " + Errno());
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::optional<std::string> ReadFileText(const fs::path& file) {
    auto bytes = ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
