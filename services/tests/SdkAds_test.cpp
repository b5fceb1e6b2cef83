// Ads through the hub on the local test adverts: the rewarded-video contract, the
// interstitial and its cool-down, the banner, and the retried loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "services/LocalAdService.h"
#include "services/TestBanner.h"
#include "services/TestInterstitialOverlay.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// The placements of the game's video types, in VideoType order.
const std::vector<std::string> kPlacements = {"shopback",  "props",     "freecoins", "levelbox",
                                              "daily_reward", "passlevel", "life",   "downpic",
                                              "challenge", "getlife",   "wheel",     "Props_ads"};

// Stands in for the test-video overlay: the test decides when and how it ends.
class RecordingPresenter : public VideoPresenter {
public:
    // Nothing ends by itself: the hub's callback is only stored, and the test ends the video by
    // calling finish. A new video replaces the stored callback, so finish belongs to the latest
    // one.
    void Present(std::string placement, std::function<void(bool)> done) override {
        shown.push_back(std::move(placement));
        finish = std::move(done);
    }
    std::vector<std::string> shown;
    std::function<void(bool)> finish;
};

class SdkAdsTest : public EngineFixture {
protected:
    // Starts a hub on the local services and waits until its first video has loaded.
    void Start(SdkManager& hub, bool waitForLoad = true) {
        // Loading advances with the frames that RunSeconds plays, and the extra 0.1 s carries it
        // past the end of the load. With waitForLoad false the hub is left in the middle of its
        // first load.
        hub.InitSdk();
        if (waitForLoad) RunSeconds(LocalAdService::kLoadSeconds + 0.1);
    }
    // Null means that no such screen has been created, which is how the tests check that nothing
    // was shown.
    engine::Node* Root(const std::string& name) const { return m_engine->Scenes().Persistent(name); }
    std::size_t LogCount(const std::string& message) const {
        const auto lines = LogLines("SdkManager");
        // Whole lines are compared, including the "D " level mark, so a message with anything
        // added to it is not counted.
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "D " + message));
    }
};

TEST_F(SdkAdsTest, EveryPlacementPlaysOnTheScreenAndEndsInExactlyOneCallback) {
    SdkManager hub;
    RecordingPresenter presenter;
    hub.SetVideoPresenter(&presenter);
    Start(hub);
    std::vector<std::string> outcomes;
    for (std::size_t i = 0; i < kPlacements.size(); ++i) {
        const std::string& placement = kPlacements[i];
        SCOPED_TRACE(placement);
        // Alternating, so a watched video is followed by one closed early: each runs its own callback.
        const bool watch = i % 2 == 0;
        ASSERT_TRUE(hub.ShowAdRewardVideo(
            placement, [&, placement] { outcomes.push_back("over " + placement); },
            [&, placement] { outcomes.push_back("fail " + placement); }));
        EXPECT_EQ(presenter.shown.back(), placement);
        // If the refused request kept its callback, "second" would turn up in outcomes at one of
        // the checks below.
        EXPECT_FALSE(hub.ShowAdRewardVideo(placement, [&] { outcomes.push_back("second"); }, nullptr))
            << "one video at a time";
        Step(3);
        EXPECT_TRUE(outcomes.empty()) << "nothing before the video ends";
        // The answer is only noted here; the outcome runs in a later frame, so game code is not
        // called from within the screen's own call.
        presenter.finish(watch);
        EXPECT_TRUE(outcomes.empty()) << "never inside the screen's answer";
        Step(2);
        // The opposite answer is given on purpose: if it counted, the list would hold both an
        // "over" and a "fail" entry for this placement.
        presenter.finish(!watch);  // a second answer from the screen changes nothing
        Step(2);
        // For i = 0 the list is "over shopback", for i = 1 it is "fail props".
        EXPECT_EQ(outcomes, (std::vector<std::string>{(watch ? "over " : "fail ") + placement}));
        outcomes.clear();
        RunSeconds(LocalAdService::kLoadSeconds + 0.1);  // the next video loads
    }
    // The refused second requests must not have reached the presenter either, or placements would
    // appear twice.
    EXPECT_EQ(presenter.shown, kPlacements);
}

TEST_F(SdkAdsTest, ARequestIsRefusedWhenNoVideoIsReady) {
    struct Case {
        const char* label;
        AdsMode mode;
        bool screen;          // a presenter is registered
        bool waitForLoad;     // frames run after the start
        AdsMode modeAtAsk;    // switched to before asking
        std::optional<bool> answer;  // how the screen ends the video
        bool giveFail;
        bool started;
        std::string outcome;
    };
    // The first five rows are refused, each for a different reason, and expect no outcome at all:
    // a refusal does not run the fail callback. The last three start and differ in how the video
    // ends.
    const std::vector<Case> cases = {
        {"still loading", AdsMode::Fill, true, false, AdsMode::Fill, std::nullopt, true, false, ""},
        {"no fill", AdsMode::NoFill, true, true, AdsMode::NoFill, std::nullopt, true, false, ""},
        {"loading fails", AdsMode::Fail, true, true, AdsMode::Fail, std::nullopt, true, false, ""},
        {"no screen to play on", AdsMode::Fill, false, true, AdsMode::Fill, std::nullopt, true, false, ""},
        {"loaded, then --ads nofill", AdsMode::Fill, true, true, AdsMode::NoFill, std::nullopt, true, false, ""},
        {"ready, watched", AdsMode::Fill, true, true, AdsMode::Fill, true, true, true, "over"},
        {"ready, closed early", AdsMode::Fill, true, true, AdsMode::Fill, false, true, true, "fail"},
        {"ready, closed early, no fail callback", AdsMode::Fill, true, true, AdsMode::Fill, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingPresenter presenter;
        SdkManager hub;
        hub.SetAdsMode(c.mode);
        if (c.screen) hub.SetVideoPresenter(&presenter);
        Start(hub, c.waitForLoad);
        // This matters only for the row that loads under Fill and asks under NoFill: a video
        // already loaded must still be refused.
        hub.SetAdsMode(c.modeAtAsk);
        std::string outcome;
        std::function<void()> fail;
        // Without giveFail the hub gets an empty function. Calling one would throw, so the last
        // row checks that closing early then ends quietly.
        if (c.giveFail) fail = [&] { outcome += "fail"; };
        EXPECT_EQ(hub.ShowAdRewardVideo("props", [&] { outcome += "over"; }, fail), c.started);
        EXPECT_EQ(presenter.shown.size(), c.started ? 1u : 0u);
        // Only rows that start a video have an answer, so finish has been set by Present whenever
        // it is called here.
        if (c.answer) presenter.finish(*c.answer);
        RunSeconds(2);
        EXPECT_EQ(outcome, c.outcome);
        // The presenter lives for one round only, so the hub has to let go of it before the round
        // ends.
        hub.ClearVideoPresenter(&presenter);
        Step();
    }
}

TEST_F(SdkAdsTest, WithoutAnAdKeyNothingIsShown) {
    json config = FullConfig();
    config.erase("AdAppKey");
    WriteConfig(config.dump());
    SdkManager hub;
    RecordingPresenter presenter;
    hub.SetVideoPresenter(&presenter);
    Start(hub);
    EXPECT_FALSE(hub.ShowAdRewardVideo("props", [] {}, [] {}));
    EXPECT_FALSE(hub.ShowAdInterstitial({}, "chaping"));
    EXPECT_FALSE(hub.ShowAdBanner());
    // The refusals above could also mean "still loading". After two more seconds of frames that
    // reason is gone, and the interstitial must still be refused.
    RunSeconds(2);
    EXPECT_FALSE(hub.ShowAdInterstitial({}, "chaping"));
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(Root("TestInterstitial"), nullptr);
    EXPECT_EQ(Root("TestBanner"), nullptr);
}

// The closed counter tells the callbacks apart: the refused request adds nothing, the first advert
// adds 1 and the second adds 10, so 11 at the end means each shown advert reported once.
TEST_F(SdkAdsTest, AnInterstitialShowsAsATestAdvertAndTheNextOneLoadsAfterItCloses) {
    SdkManager hub;
    Start(hub, false);
    int closed = 0;
    EXPECT_FALSE(hub.ShowAdInterstitial([&] { ++closed; }, "chaping")) << "the first is still loading";
    RunSeconds(LocalAdService::kLoadSeconds + 0.1);
    ASSERT_TRUE(hub.ShowAdInterstitial([&] { ++closed; }, "chaping"));
    auto* screen = dynamic_cast<TestInterstitialOverlay*>(Root("TestInterstitial"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->EffectivelyVisible());
    EXPECT_EQ(screen->FindAs<engine::Label>("Card/TestTag/TextTag")->Text(), "Test advert");
    EXPECT_EQ(screen->FindAs<engine::Label>("Card/TextPlacement")->Text(), "chaping");
    EXPECT_FALSE(hub.ShowAdInterstitial({}, "chaping")) << "none ready while one shows";

    // The click does not run the callback itself; that happens in the next frame, so closed is
    // still 0 right after it.
    screen->FindAs<engine::Button>("BtClose")->Click();
    EXPECT_EQ(closed, 0);
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(screen->Visible());
    RunSeconds(LocalAdService::kLoadSeconds + 0.1);
    // The next one, left alone, closes by itself.
    ASSERT_TRUE(hub.ShowAdInterstitial([&] { closed += 10; }, "lifeinter"));
    // This stops 0.2 s before the advert's own end, and the next 0.4 s pass that end by 0.2 s.
    RunSeconds(TestInterstitialOverlay::kLength - 0.2);
    EXPECT_EQ(closed, 1);
    RunSeconds(0.4);
    EXPECT_EQ(closed, 11);
}

TEST_F(SdkAdsTest, FailedLoadsAreRetriedAtTheLoadPaceNotInABusyLoop) {
    SdkManager hub;
    hub.SetAdsMode(AdsMode::Fail);
    Start(hub, false);
    EXPECT_FALSE(hub.ShowAdBanner());
    const double seconds = 5;
    RunSeconds(seconds);
    // One failure per load time is expected. The margin of one either way covers an attempt cut
    // off at the edge of the period, while a retry in every frame would go far beyond it.
    const double expected = seconds / LocalAdService::kLoadSeconds;
    for (const char* line : {"---Interstitial Load Failed!---", "---Banner Load Failed!---"}) {
        SCOPED_TRACE(line);
        const auto n = static_cast<double>(LogCount(line));
        EXPECT_GE(n, expected - 1);
        EXPECT_LE(n, expected + 1);
    }
    EXPECT_FALSE(hub.ShowAdInterstitial({}, "chaping"));
    EXPECT_EQ(Root("TestBanner"), nullptr);
    // Loading works again as soon as the adverts fill.
    hub.SetAdsMode(AdsMode::Fill);
    // Two load times leave room for an attempt already under way to end and for a whole new one to
    // succeed.
    RunSeconds(2 * LocalAdService::kLoadSeconds + 0.1);
    EXPECT_TRUE(hub.ShowAdInterstitial({}, "chaping"));
    // No second ShowAdBanner was made: the request from the start, refused at the time, still
    // holds and shows the banner once it loads.
    ASSERT_NE(Root("TestBanner"), nullptr);
    EXPECT_TRUE(Root("TestBanner")->EffectivelyVisible());
}

TEST_F(SdkAdsTest, TheCoolDownLetsOneInterstitialThroughPerMinuteOfRunningTime) {
    SdkManager hub;
    Start(hub);
    auto closeShown = [&] {
        auto* screen = Root("TestInterstitial");
        // An ASSERT in a lambda leaves only the lambda, so the test itself would go on after a
        // failure here.
        ASSERT_NE(screen, nullptr);
        screen->FindAs<engine::Button>("BtClose")->Click();
        RunSeconds(LocalAdService::kLoadSeconds + 0.1);  // closed, and the next one loaded
    };
    ASSERT_TRUE(hub.ShowInterstitialWithCoolDown("chaping"));
    EXPECT_TRUE(hub.CoolDown().Active());
    closeShown();
    EXPECT_FALSE(hub.ShowInterstitialWithCoolDown("chaping"));
    // Leaving challenge mode ignores the cool-down and does not restart it.
    ASSERT_TRUE(hub.ShowAdInterstitial({}, "challenge"));
    closeShown();
    // The two closeShown calls also use running time, kLoadSeconds + 0.1 each. The cool-down
    // therefore stands at 58.2 s + 2 * kLoadSeconds at the "about 59.5 s" check and one second
    // more at the last, which fits a minute only while kLoadSeconds lies between about 0.4 and
    // 0.9.
    RunSeconds(57);
    EXPECT_FALSE(hub.ShowInterstitialWithCoolDown("chaping"));
    m_engine->Pause();
    // Were these 30 s counted, the cool-down would be long over at the next check.
    RunSeconds(30);  // the app in the background: no running time passes
    m_engine->Resume();
    EXPECT_TRUE(hub.CoolDown().Active());
    EXPECT_FALSE(hub.ShowInterstitialWithCoolDown("chaping"));
    RunSeconds(1.0);
    EXPECT_TRUE(hub.CoolDown().Active()) << "about 59.5 s of running time";
    RunSeconds(1.0);
    EXPECT_FALSE(hub.CoolDown().Active());
    EXPECT_TRUE(hub.ShowInterstitialWithCoolDown("chaping"));
    EXPECT_TRUE(hub.CoolDown().Active());
}

TEST_F(SdkAdsTest, TheFirstBannerRequestLoadsAndTheLoadedBannerShowsByItself) {
    SdkManager hub;
    Start(hub);
    // False means "not showing yet", not "refused": this call starts the load, and the banner
    // appears later without another request.
    EXPECT_FALSE(hub.ShowAdBanner());
    EXPECT_FALSE(hub.ShowAdBanner()) << "still loading";
    EXPECT_EQ(Root("TestBanner"), nullptr);
    RunSeconds(LocalAdService::kLoadSeconds + 0.1);
    engine::Node* banner = Root("TestBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->EffectivelyVisible());
    EXPECT_EQ(banner->FindAs<engine::Label>("TextBanner")->Text(), "Test banner");
    const engine::Rect bounds = banner->WorldBounds();
    EXPECT_FLOAT_EQ(bounds.y, -640.0f) << "along the bottom of the canvas";
    EXPECT_FLOAT_EQ(bounds.w, 720.0f);
    EXPECT_LE(bounds.h, 100.0f);
    EXPECT_EQ(LogCount("---Banner Load Success!---"), 1u);

    // Hiding keeps the node alive, so the same pointer is used below and showing it again needs no
    // load.
    hub.HideAdBanner();
    EXPECT_FALSE(banner->EffectivelyVisible());
    EXPECT_TRUE(hub.ShowAdBanner());
    EXPECT_TRUE(banner->EffectivelyVisible());
    RunSeconds(1);
    EXPECT_EQ(LogCount("---Banner Load Success!---"), 1u) << "shown again without reloading";
}

}  // namespace
}  // namespace reel::testing
