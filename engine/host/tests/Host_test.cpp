/*
 * Checks the host's address filter, the recording host and the pictures folder lookup without
 * starting a desktop program. The lookup takes its environment values as arguments, so the tests
 * pass literals and leave the real environment alone. Only the folder test touches the disk, in a
 * temporary directory it removes at the end.
 */
#include "engine/host/Host.h"

#include <fstream>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Upper-case HTTP passes, so the scheme is matched without regard to case, while a bare scheme
// with nothing after it is refused.
TEST(HostUrls, OnlyPlainWebAndMailAddressesAreOpened) {
    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"HTTP://example.org", true},
        {"mailto:help@example.org?subject=PLAYER_FEEDBACK&body=%0A%0AVersion%3A", true},
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},          // a raw space: not an escaped URI
        {"https://example.org/\nrm", false},         // control characters
        {"mailto:a@b.c\x7f", false},
        {"https://example.org/" + std::string(9000, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(HostUrls, RecordingHostKeepsWhatWouldHaveOpenedAndRefusesTheRest) {
    RecordingHost host("/tmp/pictures", "Test device");
    EXPECT_TRUE(host.OpenUrl("https://example.org/a"));
    EXPECT_FALSE(host.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(host.OpenUrl("mailto:x@example.org"));
    EXPECT_EQ(host.Opened(), (std::vector<std::string>{"https://example.org/a", "mailto:x@example.org"}));
    EXPECT_EQ(host.DeviceName(), "Test device");
    EXPECT_EQ(host.PicturesFolder(), std::filesystem::path("/tmp/pictures"));
}

TEST(HostPictures, FolderFollowsTheUserDirsRules) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto config = std::filesystem::temp_directory_path() / ("reel-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    // Each call replaces the file, and the temporary stream closes it before the next lookup reads
    // it.
    const auto writeDirs = [&](const std::string& line) { std::ofstream(config / "user-dirs.dirs") << "# made\n" << line << "\n"; };

    EXPECT_EQ(XdgPicturesFolder("/home/p", "/srv/pics", nullptr), "/srv/pics");
    EXPECT_EQ(XdgPicturesFolder(nullptr, nullptr, nullptr), "");
    // A relative environment value is skipped rather than joined to the home folder.
    EXPECT_EQ(XdgPicturesFolder("/home/p", "relative", config.c_str()), "/home/p/Pictures");  // no file yet
    writeDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    EXPECT_EQ(XdgPicturesFolder("/home/p", nullptr, config.c_str()), "/home/p/Bilder");
    writeDirs("XDG_PICTURES_DIR=\"/data/photos\"");
    EXPECT_EQ(XdgPicturesFolder("/home/p", nullptr, config.c_str()), "/data/photos");
    // An entry naming the home folder itself counts as no pictures folder.
    writeDirs("XDG_PICTURES_DIR=\"$HOME\"");
    EXPECT_EQ(XdgPicturesFolder("/home/p", nullptr, config.c_str()), "/home/p/Pictures");
    std::filesystem::remove_all(config);
}

}  // namespace
}  // namespace engine
