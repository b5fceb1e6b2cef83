#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace reel {

// An analytics parameter value and an event's parameters by name.
using AnalyticsValue = std::variant<int, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;
// A value handed to cloud saving.
using PlayerDataValue = std::variant<int, std::string>;

// How the stand-in ad service answers: a video is ready (fill), none is (nofill), or
// loading fails (fail).
enum class AdsMode { Fill, NoFill, Fail };

// Shows a rewarded video (on the desktop: the level screen's test-video overlay). It
// must call done exactly once, later (not from inside Present): true when watched to
// the end, false when closed early.
class VideoPresenter {
public:
    virtual ~VideoPresenter() = default;
    virtual void Present(std::string placement, std::function<void(bool watched)> done) = 0;
};

// The game's one door to online services: analytics, cloud saving, ads and the
// network state. This is the local stand-in: analytics lines go to
// "<data>/analytics.jsonl", cloud saving only logs, ads come from the presenter.
// Process-wide, created on first use; main thread only.
class SdkManager {
public:
    static SdkManager& Instance();

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& key, AnalyticsValue value);
    // Appends {"event":name,"params":{...},"time":"<local ISO>"} to the analytics file.
    void LogEvent(const std::string& name, const AnalyticsParams& params);
    // Level report after each answer: detail is "chapter_level_order".
    void LogAchieveLevel(int level, const std::string& detail, bool right);
    void LogCompleteTutorial(const std::string& contentId, bool success);

    // Mirrors a player-data key to the cloud record (the stand-in only logs it).
    void SavePlayerData(const std::string& key, const PlayerDataValue& value);

    // False while the engine's web client is offline (or there is no engine).
    bool NetworkAvailable() const;

    // False when no video is ready: nothing more happens. True: a video is playing, and
    // exactly one of watched / closedEarly (if given) runs later, once.
    bool ShowAdRewardVideo(const std::string& placement, std::function<void()> watched,
                           std::function<void()> closedEarly);
    // No interstitial can be shown yet on the desktop: always false, closed never runs.
    bool ShowAdInterstitial(std::function<void()> closed, const std::string& placement);
    // True when a loaded banner was shown; the stand-in has no banner UI and only logs.
    bool ShowAdBanner();
    void HideAdBanner();

    void SetAdsMode(AdsMode mode) { m_adsMode = mode; }
    AdsMode GetAdsMode() const { return m_adsMode; }
    // Parses "fill", "nofill", "fail"; false on anything else.
    static bool ParseAdsMode(const std::string& text, AdsMode& out);

    // Not owned. The presenter clears itself (ClearVideoPresenter) before it goes away.
    void SetVideoPresenter(VideoPresenter* presenter) { m_presenter = presenter; }
    // Clears only if presenter is the one set.
    void ClearVideoPresenter(VideoPresenter* presenter);

    // A remote-configuration value; empty until remote configuration exists.
    std::string GetRemoteConfigString(const std::string& key) const;

    // "<data>/analytics.jsonl"; empty without an engine.
    std::filesystem::path AnalyticsFile() const;

private:
    SdkManager() = default;

    AdsMode m_adsMode = AdsMode::Fill;
    VideoPresenter* m_presenter = nullptr;
    bool m_bannerLogged = false;
};

}  // namespace reel
