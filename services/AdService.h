#pragma once

#include <functional>
#include <string>

#include "services/Service.h"

namespace reel {

enum class AdUnit { RewardedVideo, Interstitial, Offerwall, Banner };
enum class BannerSize { Standard };
enum class BannerPosition { Bottom };

// What the ad service tells the hub. Every notification arrives on the main thread,
// after the call that caused it has returned. An empty handler is skipped.
struct RewardedVideoHandlers {
    std::function<void()> opened;
    std::function<void(const std::string& placement)> clicked;
    std::function<void()> closed;
    std::function<void(bool available)> availabilityChanged;
    std::function<void()> started;
    std::function<void()> ended;
    std::function<void(const std::string& placement)> rewarded;
    std::function<void(const std::string& error)> showFailed;
};

struct InterstitialHandlers {
    std::function<void()> ready;
    std::function<void(const std::string& error)> loadFailed;
    std::function<void()> showSucceeded;
    std::function<void(const std::string& error)> showFailed;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
};

struct BannerHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> loadFailed;
    std::function<void()> clicked;
    std::function<void()> screenPresented;
    std::function<void()> screenDismissed;
    std::function<void()> leftApplication;
};

// The ad-mediation service. It loads rewarded videos by itself once that unit is
// started and reports their availability; interstitials and banners load on request.
class AdService : public Service {
public:
    virtual void Init(const std::string& appKey, AdUnit unit) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool on) = 0;
    virtual void SetRewardedVideoHandlers(RewardedVideoHandlers handlers) = 0;
    virtual void SetInterstitialHandlers(InterstitialHandlers handlers) = 0;
    virtual void SetBannerHandlers(BannerHandlers handlers) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position, const std::string& placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    virtual void OnApplicationPause(bool isPaused) = 0;
};

}  // namespace reel
