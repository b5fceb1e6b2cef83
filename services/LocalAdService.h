#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/tween/Routines.h"
#include "services/AdService.h"
#include "services/TestAdStage.h"

namespace reel {

class TestBanner;
class TestInterstitialOverlay;

// The ad service of the desktop build: test adverts. It answers as the mediation
// service does, with the same notifications in the same order, one frame or one load
// delay after the call, never inside it. Loads succeed or fail by the stage's mode;
// rewarded videos play on the stage's presenter, interstitials on a
// TestInterstitialOverlay and the banner on a TestBanner (both made on first use).
// The adverts are packaged, so the network flag does not matter here.
class LocalAdService : public AdService {
public:
    // Running seconds one load takes, successful or not.
    static constexpr double kLoadSeconds = 0.5;

    explicit LocalAdService(const TestAdStage& stage);
    ~LocalAdService() override;

    void Init(const std::string& appKey, AdUnit unit) override;
    void ValidateIntegration() override;
    void SetAdaptersDebug(bool on) override;
    void SetRewardedVideoHandlers(RewardedVideoHandlers handlers) override { m_video = std::move(handlers); }
    void SetInterstitialHandlers(InterstitialHandlers handlers) override { m_interstitial = std::move(handlers); }
    void SetBannerHandlers(BannerHandlers handlers) override { m_banner = std::move(handlers); }

    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement) override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement) override;

    void LoadBanner(BannerSize size, BannerPosition position, const std::string& placement) override;
    void DisplayBanner() override;
    void HideBanner() override;

    void OnApplicationPause(bool isPaused) override;
    void Update(double dt) override;

    // The nodes in use, or null.
    TestInterstitialOverlay* InterstitialScreen() const;
    TestBanner* BannerScreen() const;

private:
    bool Started(AdUnit unit) const { return m_started[static_cast<std::size_t>(unit)]; }
    bool Fills() const { return m_stage.mode == AdsMode::Fill; }
    std::string LoadError() const;
    // The service keeps one rewarded video loaded by itself, retrying each load delay.
    void LoadRewardedVideo();
    void ReportAvailability(bool available);
    void Later(std::function<void()> fn) { m_routines.After(0, std::move(fn)); }
    TestInterstitialOverlay* EnsureInterstitialScreen();
    TestBanner* EnsureBannerScreen();

    const TestAdStage& m_stage;
    std::array<bool, 4> m_started{};
    RewardedVideoHandlers m_video;
    InterstitialHandlers m_interstitial;
    BannerHandlers m_banner;

    bool m_videoLoading = false;
    bool m_videoLoaded = false;
    bool m_videoShowing = false;
    VideoPresenter* m_videoScreen = nullptr;  // the presenter playing the current video
    std::optional<bool> m_reportedAvailability;
    bool m_interstitialLoading = false;
    bool m_interstitialReady = false;
    bool m_interstitialShowing = false;
    bool m_bannerLoading = false;
    bool m_bannerLoaded = false;

    TestInterstitialOverlay* m_interstitialScreen = nullptr;
    std::weak_ptr<const void> m_interstitialScreenLife;
    TestBanner* m_bannerScreen = nullptr;
    std::weak_ptr<const void> m_bannerScreenLife;

    // Presenters and overlays may answer after this service is gone (a test replaces
    // the hub's services); their callbacks check this first.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    engine::Routines m_routines;
};

}  // namespace reel
