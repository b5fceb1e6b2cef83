#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// What the operating system does for the game beyond the frame: opening web and mail
// addresses in the player's own programs, the folder for saved pictures, and a name
// for the machine. A phone build puts its host activity behind the same calls.
class Host {
public:
    virtual ~Host() = default;

    // Opens an http, https or mailto address with the desktop's handler. False when the
    // address is refused (see IsOpenableUrl) or nothing could be started for it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Where pictures the player saves go; empty when there is no such folder.
    virtual std::filesystem::path PicturesFolder() const = 0;
    // A short name for this machine, e.g. for the feedback mail.
    virtual std::string DeviceName() const = 0;
};

// Addresses handed to another program must not smuggle anything else in: only the
// http, https and mailto schemes, no spaces or control characters (an escaped URI has
// none), nothing that a handler could read as an option, and a bounded length.
bool IsOpenableUrl(std::string_view url);

// The desktop: xdg-open started directly (no shell), the XDG pictures folder.
class SystemHost final : public Host {
public:
    SystemHost() = default;
    ~SystemHost() override;
    SystemHost(const SystemHost&) = delete;
    SystemHost& operator=(const SystemHost&) = delete;

    bool OpenUrl(const std::string& url) override;
    std::filesystem::path PicturesFolder() const override;
    std::string DeviceName() const override;

private:
    void ReapFinished();
    std::vector<pid_t> m_children;  // handlers started and not yet reaped
};

// Headless runs and tests: nothing leaves the process; what would have been opened is
// logged and kept in order.
class RecordingHost final : public Host {
public:
    explicit RecordingHost(std::filesystem::path picturesFolder, std::string deviceName = "Headless desktop");

    bool OpenUrl(const std::string& url) override;
    std::filesystem::path PicturesFolder() const override { return m_picturesFolder; }
    std::string DeviceName() const override { return m_deviceName; }

    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    std::filesystem::path m_picturesFolder;
    std::string m_deviceName;
    std::vector<std::string> m_opened;
};

// The pictures folder from the XDG user-dirs rules: $XDG_PICTURES_DIR, else the entry
// in $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config), else ~/Pictures; empty without a home.
std::filesystem::path XdgPicturesFolder(const char* home, const char* xdgPictures, const char* xdgConfigHome);

}  // namespace engine
