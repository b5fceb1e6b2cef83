/*
 * Plays the part of an ad network with timers and flags: a load waits a fixed delay, then sets a
 * flag and tells the stored handlers. Init must mark a unit as started before its load calls have
 * an effect. A show call queues the opening notices, hands the advert to a presenter or overlay,
 * and queues the closing notice when that answers. Delays and notices run through m_routines,
 * which Update advances. Rewarded videos reload by themselves, whereas interstitials and banners
 * wait for the caller to ask.
 */
#include "services/LocalAdService.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "services/TestBanner.h"
#include "services/TestInterstitialOverlay.h"

namespace reel {

namespace {

constexpr const char* kTag = "TestAds";

const char* UnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::RewardedVideo: return "rewarded video";
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::Offerwall: return "offerwall";
        case AdUnit::Banner: return "banner";
    }
    return "?";
}

// Calling an empty std::function throws, so handlers that were not set are passed over here.
template <class Fn, class... Args>
void Notify(const Fn& handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

// The stage is kept by reference: it must outlive the service, and later changes to its mode or
// presenter are seen here.
LocalAdService::LocalAdService(const TestAdStage& stage) : m_stage(stage) {}

// The raw screen pointers are followed only while their life tokens hold, since a node may already
// be gone.
LocalAdService::~LocalAdService() {
    // The screens outlive a replaced service only until the end of the frame.
    if (!m_interstitialScreenLife.expired()) m_interstitialScreen->Destroy();
    if (!m_bannerScreenLife.expired()) m_bannerScreen->Destroy();
}

void LocalAdService::Init(const std::string& appKey, AdUnit unit) {
    if (appKey.empty()) {
        engine::LogWarning(kTag, std::string("no app key; ") + UnitName(unit) + " not started");
        return;
    }
    // The unit's number is the index into four slots, so a further AdUnit needs a larger array.
    auto& started = m_started[static_cast<std::size_t>(unit)];
    if (started) return;
    started = true;
    engine::LogDebug(kTag, std::string(UnitName(unit)) + " started");
    if (unit == AdUnit::RewardedVideo) LoadRewardedVideo();
}

void LocalAdService::ValidateIntegration() {
    engine::LogDebug(kTag, "integration check: test adverts need no adapters");
}

void LocalAdService::SetAdaptersDebug(bool on) {
    engine::LogDebug(kTag, std::string("adapter debug logging ") + (on ? "on" : "off"));
}

std::string LocalAdService::LoadError() const {
    return m_stage.mode == AdsMode::NoFill ? "no fill" : "load failed (test adverts set to fail)";
}

// --- Rewarded video ---

void LocalAdService::LoadRewardedVideo() {
    // Allows one load at a time, and none while a loaded video is waiting.
    if (m_videoLoading || m_videoLoaded) return;
    m_videoLoading = true;
    m_routines.After(kLoadSeconds, [this] {
        m_videoLoading = false;
        // Without a screen to play on there is nothing to offer.
        m_videoLoaded = Fills() && m_stage.video;
        ReportAvailability(m_videoLoaded && !m_videoShowing);
        // A failed load starts the next one, so after the mode returns to Fill a video turns up
        // without any call. m_videoLoading is already false here, otherwise the guard would
        // refuse.
        if (!m_videoLoaded) LoadRewardedVideo();
    });
}

void LocalAdService::ReportAvailability(bool available) {
    // Repeats are swallowed. The optional starts empty, which differs from false, so even a first
    // report of false gets through.
    if (m_reportedAvailability == available) return;
    m_reportedAvailability = available;
    Notify(m_video.availabilityChanged, available);
}

bool LocalAdService::IsRewardedVideoAvailable() const {
    // The mode and the presenter are read now, so --ads nofill takes effect at once.
    return Started(AdUnit::RewardedVideo) && m_videoLoaded && !m_videoShowing && Fills() && m_stage.video;
}

void LocalAdService::ShowRewardedVideo(const std::string& placement) {
    if (!IsRewardedVideoAvailable()) {
        Later([this] { Notify(m_video.showFailed, std::string("no rewarded video ready")); });
        return;
    }
    // Set before any notice goes out, so a second show call in the same frame is refused.
    m_videoShowing = true;
    m_videoScreen = m_stage.video;
    m_videoLoaded = false;
    engine::LogDebug(kTag, "rewarded video for '" + placement + "'");
    Later([this] {
        Notify(m_video.opened);
        ReportAvailability(false);
        Notify(m_video.started);
    });
    std::weak_ptr<int> life = m_life;
    // Shared by the copies of the callback, so a presenter that answers twice closes the video
    // once.
    auto answered = std::make_shared<bool>(false);
    m_stage.video->Present(placement, [this, life, answered, placement](bool watched) {
        if (life.expired() || *answered) return;
        *answered = true;
        // Forgotten at once, so that Update does not take a presenter change before the queued
        // close for a lost video.
        m_videoScreen = nullptr;
        Later([this, watched, placement] {
            // A video left early gets the closed notice alone, without ended or rewarded.
            if (watched) {
                Notify(m_video.ended);
                Notify(m_video.rewarded, placement);
            }
            m_videoShowing = false;
            Notify(m_video.closed);
            LoadRewardedVideo();
        });
    });
}

void LocalAdService::Update(double dt) {
    // A presenter that went away mid-video will never answer: the video closes unwatched.
    if (m_videoShowing && m_videoScreen && m_stage.video != m_videoScreen) {
        // Cleared so the close is queued once and not again on each frame.
        m_videoScreen = nullptr;
        Later([this] {
            m_videoShowing = false;
            Notify(m_video.closed);
            LoadRewardedVideo();
        });
    }
    m_routines.Update(dt);
}

// --- Interstitial ---

void LocalAdService::LoadInterstitial() {
    if (!Started(AdUnit::Interstitial)) return;
    // A request made while one is loading, ready or on screen is dropped without a notice.
    if (m_interstitialLoading || m_interstitialReady || m_interstitialShowing) return;
    m_interstitialLoading = true;
    m_routines.After(kLoadSeconds, [this] {
        m_interstitialLoading = false;
        if (Fills()) {
            // Set before the notice, so the ready handler may show the interstitial straight away.
            m_interstitialReady = true;
            Notify(m_interstitial.ready);
        } else {
            // No retry follows; the caller has to load again.
            Notify(m_interstitial.loadFailed, LoadError());
        }
    });
}

bool LocalAdService::IsInterstitialReady() const {
    // The mode is read again here: leaving Fill hides a loaded interstitial, and returning to it
    // offers the same one.
    return Started(AdUnit::Interstitial) && m_interstitialReady && Fills();
}

void LocalAdService::ShowInterstitial(const std::string& placement) {
    // Null covers both nothing ready and no engine to put a screen in. In the second case the
    // loaded interstitial is kept.
    TestInterstitialOverlay* screen = IsInterstitialReady() ? EnsureInterstitialScreen() : nullptr;
    if (!screen) {
        Later([this] { Notify(m_interstitial.showFailed, std::string("no interstitial ready")); });
        return;
    }
    m_interstitialReady = false;
    m_interstitialShowing = true;
    engine::LogDebug(kTag, "interstitial for '" + placement + "'");
    Later([this] {
        Notify(m_interstitial.opened);
        Notify(m_interstitial.showSucceeded);
    });
    std::weak_ptr<int> life = m_life;
    screen->Present(placement, [this, life] {
        if (life.expired()) return;
        Later([this] {
            // Reset before the notice, so a closed handler can call LoadInterstitial without being
            // turned away.
            m_interstitialShowing = false;
            Notify(m_interstitial.closed);
        });
    });
}

TestInterstitialOverlay* LocalAdService::EnsureInterstitialScreen() {
    if (!m_interstitialScreenLife.expired()) return m_interstitialScreen;
    if (!engine::Engine::HasInstance()) return nullptr;
    m_interstitialScreen = engine::Engine::Instance().Scenes().AddPersistent<TestInterstitialOverlay>();
    m_interstitialScreenLife = m_interstitialScreen->LifeToken();
    return m_interstitialScreen;
}

TestInterstitialOverlay* LocalAdService::InterstitialScreen() const {
    return m_interstitialScreenLife.expired() ? nullptr : m_interstitialScreen;
}

// --- Banner ---

void LocalAdService::LoadBanner(BannerSize, BannerPosition, const std::string& placement) {
    // A loaded banner may be loaded again. If that attempt fails, m_bannerLoaded stays true and
    // the banner can still be displayed.
    if (!Started(AdUnit::Banner) || m_bannerLoading) return;
    m_bannerLoading = true;
    engine::LogDebug(kTag, "loading a banner for '" + placement + "'");
    m_routines.After(kLoadSeconds, [this] {
        m_bannerLoading = false;
        if (Fills()) {
            m_bannerLoaded = true;
            Notify(m_banner.loaded);
        } else {
            Notify(m_banner.loadFailed, LoadError());
        }
    });
}

void LocalAdService::DisplayBanner() {
    if (!m_bannerLoaded) return;
    if (TestBanner* banner = EnsureBannerScreen()) banner->SetVisible(true);
}

void LocalAdService::HideBanner() {
    // Uses BannerScreen instead of EnsureBannerScreen, so hiding never creates a node.
    if (TestBanner* banner = BannerScreen()) banner->SetVisible(false);
}

TestBanner* LocalAdService::EnsureBannerScreen() {
    if (!m_bannerScreenLife.expired()) return m_bannerScreen;
    if (!engine::Engine::HasInstance()) return nullptr;
    m_bannerScreen = engine::Engine::Instance().Scenes().AddPersistent<TestBanner>();
    m_bannerScreenLife = m_bannerScreen->LifeToken();
    return m_bannerScreen;
}

TestBanner* LocalAdService::BannerScreen() const {
    return m_bannerScreenLife.expired() ? nullptr : m_bannerScreen;
}

void LocalAdService::OnApplicationPause(bool isPaused) {
    // The test adverts count frame time, which stands still while the app is away.
    engine::LogDebug(kTag, isPaused ? "app paused" : "app resumed");
}

}  // namespace reel
