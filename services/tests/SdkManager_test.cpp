/*
 * Checks the shared hub directly against a headless engine that each test creates in its own
 * temporary folder. Events go through the hub into a file there and are read back as JSON, and
 * rewarded videos go to a recording presenter whose answer the test gives by hand. The hub is a
 * singleton and keeps its settings between tests, so the advert mode and the presenter are set
 * anew before each one. The engine must exist before a test uses the hub.
 */
#include "services/SdkManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/base/Clock.h"
#include "engine/net/WebClient.h"
#include "engine/scene/Engine.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SdkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string whose name
        // ends in them.
        std::string pattern = (fs::temp_directory_path() / "reel-sdk-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.dataDir = m_dir;
        options.assetsDir = m_dir / "assets";
        // A fixed start time lets the tests compare an event's time stamp exactly.
        options.now = engine::ParseLocalIso("2026-12-23T08:30:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        sdk.SetAdsMode(AdsMode::Fill);
        sdk.SetVideoPresenter(nullptr);
    }
    void TearDown() override {
        sdk.SetVideoPresenter(nullptr);
        // The engine goes before its data folder is deleted. The error_code form keeps a failed
        // clean-up from throwing.
        m_engine.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // A missing file gives an empty list, while a line that is not whole JSON makes parse throw
    // and fails the test.
    std::vector<json> Lines() {
        std::vector<json> lines;
        std::ifstream in(m_dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    SdkManager& sdk = SdkManager::Instance();
    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(SdkManagerTest, EventsAreAppendedAsJsonLines) {
    sdk.LogEvent("login:open");
    sdk.LogEvent("asset:add", "2001", 25);
    // The quotes inside the value check the escaping: written raw, they would break the line and
    // parse would throw.
    sdk.LogEvent("level:mix", {{"count", 2}, {"ratio", 0.5}, {"name", std::string("a \"b\"")}});
    sdk.LogAchieveLevel(7, "2_3_1", true);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (json{{"event", "login:open"}, {"params", json::object()}, {"time", "2026-12-23T08:30:00"}}));
    EXPECT_EQ(lines[1]["params"], (json{{"2001", 25}}));
    EXPECT_EQ(lines[2]["params"], (json{{"count", 2}, {"ratio", 0.5}, {"name", "a \"b\""}}));
    EXPECT_EQ(lines[3]["event"], "fb_mobile_level_achieved");
    // The level is expected here both as the number 7 and as the text given by the caller, and
    // true is expected as 1.
    EXPECT_EQ(lines[3]["params"], (json{{"level", 7}, {"fb_level", "2_3_1"}, {"fb_success", 1}}));
}

TEST_F(SdkManagerTest, NetworkFollowsTheWebClient) {
    EXPECT_TRUE(sdk.NetworkAvailable());
    m_engine->Web().SetOffline(true);
    EXPECT_FALSE(sdk.NetworkAvailable());
}

class RecordingPresenter : public VideoPresenter {
public:
    // Only records the request; the video stays open until the test calls finish.
    void Present(std::string placement, std::function<void(bool)> done) override {
        shown.push_back(std::move(placement));
        finish = std::move(done);
    }
    std::vector<std::string> shown;
    std::function<void(bool)> finish;
};

TEST_F(SdkManagerTest, RewardedVideoRunsExactlyOneOutcomeLater) {
    struct Case {
        const char* label;
        AdsMode mode;
        bool presenter;
        bool started;
        std::optional<bool> watched;  // the presenter's answer
        std::string outcome;
    };
    // The first three rows are refused and have no answer, so finish, which is empty there, is
    // never called.
    const std::vector<Case> cases = {
        {"no fill", AdsMode::NoFill, true, false, std::nullopt, ""},
        {"load failure", AdsMode::Fail, true, false, std::nullopt, ""},
        {"no presenter", AdsMode::Fill, false, false, std::nullopt, ""},
        {"watched", AdsMode::Fill, true, true, true, "watched"},
        {"closed early", AdsMode::Fill, true, true, false, "early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingPresenter presenter;
        sdk.SetAdsMode(c.mode);
        sdk.SetVideoPresenter(c.presenter ? &presenter : nullptr);
        std::string outcome;
        const bool started = sdk.ShowAdRewardVideo(
            "props", [&] { outcome += "watched"; }, [&] { outcome += "early"; });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(outcome, "");  // never from inside the request
        EXPECT_EQ(presenter.shown.size(), c.started ? 1u : 0u);
        if (c.watched) {
            presenter.finish(*c.watched);
            // If the opposite answer counted, the outcome would read "watchedearly" or
            // "earlywatched".
            presenter.finish(!*c.watched);  // a second answer changes nothing
        }
        // No frame runs between the answer and this check, so the outcome has to be there as soon
        // as finish returns.
        EXPECT_EQ(outcome, c.outcome);
        // The presenter is local to this round while the hub lives on, so the hub must not keep
        // the pointer.
        sdk.ClearVideoPresenter(&presenter);
    }
}

TEST_F(SdkManagerTest, StandInsWithoutAScreenSayNo) {
    bool closed = false;
    // A refusal is told by the return value alone; the close callback must not run for an advert
    // that was never shown.
    EXPECT_FALSE(sdk.ShowAdInterstitial([&] { closed = true; }, "level"));
    EXPECT_FALSE(closed);
    EXPECT_FALSE(sdk.ShowAdBanner());
    EXPECT_EQ(sdk.GetRemoteConfigString("SpreadConf"), "");
    // Starting from Fill shows that "nofill" really writes the mode. The unknown word then returns
    // false and must leave NoFill as it is.
    AdsMode mode = AdsMode::Fill;
    EXPECT_TRUE(SdkManager::ParseAdsMode("nofill", mode));
    EXPECT_EQ(mode, AdsMode::NoFill);
    EXPECT_FALSE(SdkManager::ParseAdsMode("sometimes", mode));
    EXPECT_EQ(mode, AdsMode::NoFill);
}

}  // namespace
}  // namespace reel
