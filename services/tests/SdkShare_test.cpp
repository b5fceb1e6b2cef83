// The hub's link share and album on the desktop: the link opens through the host (a
// recording one here), a refused or empty address fails the share, and the album is
// the host's pictures folder.
#include <gtest/gtest.h>

#include <optional>

#include "engine/host/Host.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

class SdkShareTest : public EngineFixture {
protected:
    // The cast is to a reference, so a host other than the recording one throws std::bad_cast
    // instead of giving a null pointer. The list belongs to the host and grows as the test goes
    // on.
    const std::vector<std::string>& Opened() {
        return dynamic_cast<engine::RecordingHost&>(m_engine->GetHost()).Opened();
    }
};

TEST_F(SdkShareTest, SharesOpenTheLinkAndFailuresReportFalse) {
    SdkManager hub;
    hub.InitSdk();
    Step();
    struct Case {
        const char* what;
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"the page for share id 2", hub.GetShareLink("2"), true},
        {"no address (no web host)", "", false},
        {"an address the desktop must not open", "file:///etc/passwd", false},
    };
    ASSERT_EQ(cases[0].url, "https://share.example/reel/2.html");
    for (const Case& c : cases) {
        // The host's list carries over from case to case, so each case compares with the size it
        // started from: a share that succeeds adds one entry, a refused one adds none.
        const std::size_t before = Opened().size();
        // Starts empty so that a callback that did not run is told apart from one that reported
        // false.
        std::optional<bool> result;
        hub.FBShareLink(c.url, [&](bool ok) { result = ok; });
        Step();
        ASSERT_TRUE(result.has_value()) << c.what << ": the callback runs every time";
        EXPECT_EQ(*result, c.ok) << c.what;
        EXPECT_EQ(Opened().size(), before + (c.ok ? 1 : 0)) << c.what;
        if (c.ok) {
            EXPECT_EQ(Opened().back(), c.url) << c.what;
        }
    }
    EXPECT_EQ(hub.GetAlbumPath(), (m_data / "Pictures").string());
}

TEST_F(SdkShareTest, ConfiguredPagesAreReadOnceTheCloudIsUpAndKept) {
    SdkManager hub;
    hub.InitSdk({{"WEB_CFG_SHARE", RemoteValue(std::string(R"({"1": "pages/one.html"})"))}});
    ASSERT_TRUE(PumpUntil([&] { return hub.RemoteConfigInitialized(); }));
    EXPECT_EQ(hub.WebCfgShare(), R"({"1": "pages/one.html"})") << "the start-up fills the cache";
    // Id 1 has an entry in the configured map, so its path is put after the web host; id 5 has
    // none and gets the reel/5.html form.
    EXPECT_EQ(hub.GetShareLink("1"), "https://share.example/pages/one.html");
    EXPECT_EQ(hub.GetShareLink("5"), "https://share.example/reel/5.html");
}

TEST_F(SdkShareTest, NoWebHostGivesNoLink) {
    json config = FullConfig();
    // Replaces the file SetUp wrote, and must be on disk before InitSdk for the hub to see the
    // empty host.
    config["WebHost"] = "";
    WriteConfig(config.dump());
    SdkManager hub;
    hub.InitSdk();
    EXPECT_EQ(hub.GetShareLink("1"), "");
}

}  // namespace
}  // namespace reel::testing
