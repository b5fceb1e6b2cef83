/*
 * Connects the game to the desktop: it opens web and mail addresses, finds the pictures folder and
 * names the device. SystemHost hands an address to xdg-open as a separate process and keeps its
 * pid until a later call or the destructor collects it. RecordingHost applies the same address
 * check but only stores what would have been opened.
 */
#include "engine/host/Host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"

extern char** environ;

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 8192;

// The prefix must be given in lower case, since only text is folded, and only for ASCII letters.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    const bool mail = StartsWithNoCase(url, "mailto:");
    if (!web && !mail) return false;
    if (web && url.find_first_not_of('/', url.find(':') + 1) == std::string_view::npos) return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

SystemHost::~SystemHost() { ReapFinished(); }

void SystemHost::ReapFinished() {
    // waitpid gives 0 while a child still runs, and those pids stay. A finished child gives its
    // pid and an error gives -1; both are dropped. WNOHANG keeps this from blocking, so the
    // destructor doesn't wait for a handler that is still open.
    std::erase_if(m_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool SystemHost::OpenUrl(const std::string& url) {
    ReapFinished();
    if (!IsOpenableUrl(url)) {
        LogWarning("Host", "refused to open an address that is not a plain web or mail address");
        return false;
    }
    // The handler's chatter is not ours to print; it gets /dev/null for its output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // argv takes writable char pointers, hence the local copies. The address travels as one
    // argument with no shell in between, so characters such as & need no quoting.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number instead of setting errno.
        LogWarning("Host", std::string("cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    m_children.push_back(pid);
    LogInfo("Host", "open " + url);
    return true;
}

// An absolute xdgPictures wins, then the entry in user-dirs.dirs, then Pictures under home.
// Without an absolute home the last two are impossible and the result is empty.
std::filesystem::path XdgPicturesFolder(const char* home, const char* xdgPictures, const char* xdgConfigHome) {
    if (xdgPictures && *xdgPictures == '/') return xdgPictures;
    if (!home || *home != '/') return {};
    const std::filesystem::path homeDir = home;
    const std::filesystem::path config =
        (xdgConfigHome && *xdgConfigHome == '/') ? std::filesystem::path(xdgConfigHome) : homeDir / ".config";
    std::ifstream dirs(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        // The file's own form: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        const auto end = line.rfind('"');
        // Covers a missing closing quote, where rfind finds the opening one, and an empty value.
        if (end <= key.size()) break;
        const std::string value = line.substr(key.size(), end - key.size());
        // The slash is cut off with "$HOME" because joining a path that starts with one would
        // discard homeDir.
        if (value.rfind("$HOME/", 0) == 0) return homeDir / value.substr(6);
        if (value == "$HOME") break;  // "no pictures folder": fall back rather than litter home
        if (!value.empty() && value[0] == '/') return value;
        break;
    }
    // Also reached when the config file is missing or has no usable entry.
    return homeDir / "Pictures";
}

std::filesystem::path SystemHost::PicturesFolder() const {
    return XdgPicturesFolder(std::getenv("HOME"), std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"));
}

std::string SystemHost::DeviceName() const {
    utsname names{};
    if (uname(&names) != 0) return "desktop";
    return std::string(names.sysname) + " desktop";
}

RecordingHost::RecordingHost(std::filesystem::path picturesFolder, std::string deviceName)
    : m_picturesFolder(std::move(picturesFolder)), m_deviceName(std::move(deviceName)) {}

bool RecordingHost::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("Host", "refused to open an address that is not a plain web or mail address");
        return false;
    }
    LogInfo("Host", "open " + url);
    m_opened.push_back(url);
    return true;
}

}  // namespace engine
