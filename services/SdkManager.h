#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <map>

#include <nlohmann/json.hpp>

#include "services/CloudResourceUpdate.h"
#include "services/DeepLink.h"
#include "services/InterstitialCoolDown.h"
#include "services/LocalServices.h"
#include "services/MainThreadHandOff.h"
#include "services/ReportDelivery.h"
#include "services/SdkConfig.h"
#include "services/Service.h"
#include "services/ServiceSet.h"
#include "services/TestAdStage.h"

namespace reel {

class SdkBridge;

// Who the app is, for analytics and the store link. Set by the game before InitSdk.
struct AppInfo {
    std::string identifier;  // package identifier
    std::string version;     // four-part version text
};

// The game's one door to online services: ads, three analytics services, install
// attribution, the social network and the cloud (sign-in, push messages, remote
// configuration, deep links). InitSdk starts them once per process in a fixed order
// with the keys and switches of "sdk_config"; the rest of the game calls the small
// set of operations below. The desktop build runs it on local stand-ins
// (MakeLocalServices).
//
// Main thread only. Services that answer on their own threads have their answers
// handed to the main thread (through the bridge's engine), where they run at the
// start of a later frame; nothing here is touched from another thread.
class SdkManager {
public:
    using ServiceFactory = std::function<ServiceSet(const TestAdStage&)>;

    // The process-wide hub, created on first use with the local stand-ins. This and
    // the bridge's instance are the services' only process-wide state.
    static SdkManager& Instance();

    // A hub of its own, for tests that record what reaches the services.
    explicit SdkManager(ServiceFactory makeServices = MakeLocalServices);
    ~SdkManager();
    SdkManager(const SdkManager&) = delete;
    SdkManager& operator=(const SdkManager&) = delete;

    // Tests only: back to the state of first use, with fresh services, as a new
    // process would start (the ads mode and the video presenter are kept). Answers
    // still on their way from the old services are dropped.
    void ResetForTesting(ServiceFactory makeServices = MakeLocalServices);

    // --- Start-up ---
    // Starts every service once; later calls do nothing. Needs an engine.
    void InitSdk(RemoteConfigDefaults defaultRemoteCfg = {});
    bool IsInited() const { return m_state.isInited; }
    bool IsDebug() const { return m_state.isDebug; }
    void SetAppInfo(AppInfo info) { m_appInfo = std::move(info); }
    // Before InitSdk: the cloud services talk to the game server at serverUrl instead
    // of the local stand-ins. Ignored (and logged) once started.
    void UseCloudServer(const std::string& serverUrl);
    // Removes the cloud handlers (when the cloud was started) and empties the
    // resource-update list. No screen calls it.
    void Destroy();
    // The app went to the background (true) or came back (false); for the ads.
    void OnApplicationPause(bool isPaused);
    // Frame work (the bridge calls it): the services' own and the cool-down.
    void Update(double dt);
    // False while the engine's web client is offline (or there is no engine).
    bool NetworkAvailable() const;

    // --- Analytics: the three services, each in its own form ---
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& fieldKey, AnalyticsValue fieldVal);
    void LogEvent(const std::string& eventName, const AnalyticsParams& fields);
    // To the social network only.
    void LogAchieveLevel(int level, const std::string& levelStr, bool success);
    void LogCompleteTutorial(const std::string& contentId, bool success);

    // --- Ads ---
    // Called by InitSdk when "sdk_config" has an ad app key.
    void InitAdSDK();
    // False when no video is ready: nothing more happens. True: a video is playing, and
    // exactly one of overEvent (watched or rewarded) / failEvent (closed early, if
    // given) runs later, once.
    bool ShowAdRewardVideo(const std::string& videoId, std::function<void()> overEvent,
                           std::function<void()> failEvent);
    // False when none is ready (a load is started instead).
    bool ShowAdInterstitial(std::function<void()> closeEvent, const std::string& placeName);
    // The rule of the cooled moments: only while the cool-down is off and one is
    // ready; a shown one starts the cool-down.
    bool ShowInterstitialWithCoolDown(const std::string& placeName);
    InterstitialCoolDown& CoolDown() { return m_state.coolDown; }
    // True when a loaded banner was displayed; false when a load was started instead
    // (once loaded it is displayed without a further call).
    bool ShowAdBanner();
    void HideAdBanner();

    void SetAdsMode(AdsMode mode) { m_stage.mode = mode; }
    AdsMode GetAdsMode() const { return m_stage.mode; }
    // Parses "fill", "nofill", "fail"; false on anything else.
    static bool ParseAdsMode(const std::string& text, AdsMode& out);
    // Not owned. The presenter clears itself (ClearVideoPresenter) before it goes away.
    void SetVideoPresenter(VideoPresenter* presenter) { m_stage.video = presenter; }
    // The words of the test adverts come from the game's text table, which lives above
    // the services; the game hands in its lookup. Without one a key reads as itself.
    using TextLookup = std::function<std::string(std::string_view key)>;
    void SetTextLookup(TextLookup lookup) { m_textLookup = std::move(lookup); }
    std::string Text(std::string_view key) const { return m_textLookup ? m_textLookup(key) : std::string(key); }
    // Clears only if presenter is the one set.
    void ClearVideoPresenter(VideoPresenter* presenter);

    // --- Cloud ---
    // The cloud record's children by key.
    using PlayerRecord = std::map<std::string, nlohmann::json>;
    using Failed = std::function<void(const std::string& reason)>;
    // Logs in to the social network with the account name and password (create: a new
    // account), then runs the account check: onSucceed(0 this device owns the account
    // or the cloud is off, 1 first login anywhere, 2 it belongs to an older record).
    // onFailed (may be empty) gets the reason of a failed login or check.
    void FBLogin(const std::string& name, const std::string& password, bool create, std::function<void(int)> onSucceed,
                 Failed onFailed = {});
    bool FBIsLoggedIn() const;
    // Logs out of the social network; nothing in the cloud changes.
    void FBLogout();
    void CheckLoginUserId(const std::string& userId, std::function<void(int)> onLoginSucceed, Failed onFailed = {});
    // Settles the account check's result 2: mode 1 brings the older record's progress
    // into this one, mode 0 keeps this one; both map the account here and delete the
    // older record. onFailed runs instead of onLoadComplete when the server refused.
    void FBLoadGameData(int mode, std::function<void()> onLoadComplete, Failed onFailed = {});
    void ChangeGamePlayerData(int mode, const std::string& userId, std::function<void()> onLoadComplete,
                              Failed onFailed = {});
    // The whole record of this device's user; an empty one at once when the cloud or
    // the login is off. onFailed (may be empty) when the read fails.
    void GetPlayerData(std::function<void(const PlayerRecord&)> onGotData, Failed onFailed = {});
    // The record's path key for the app: "." becomes "_".
    std::string AppKey() const;
    // Mirrors a synchronised player-data key to the cloud record while logged in to the
    // social network with cloud saving on; otherwise nothing.
    void SavePlayerData(const std::string& key, const PlayerDataValue& value);
    // Remote-configuration values; empty or false until the cloud is up. An empty
    // "SpreadConf" reads as the configured default cross-promotion list.
    std::string GetRemoteConfigStringValue(const std::string& key) const;
    bool GetRemoteConfigBooleanValue(const std::string& key) const;
    std::string GetRemoteConfigString(const std::string& key) const { return GetRemoteConfigStringValue(key); }
    // A question report for the game server: kept in the data folder's outbox at once
    // and sent while signed in, else on a later start. Nothing happens without a
    // server to send to. False when it could not be kept for sending.
    bool SendQuestionReport(int questionId, const std::string& reason, const std::string& appVersion,
                            const std::string& time);

    // --- App update and resource update ---
    // The check the home screen runs after showing its panel: 0 no notice, 1 an
    // optional update, 2 a forced one (see AppUpdateStatusOf). 0 without the cloud.
    int AppUpdateStatus();
    // The number of a four-part version text, in 64 bits; nullopt when it is not one.
    static std::optional<std::int64_t> GetVersionNum(const std::string& resVer, bool useShort);
    const std::string& AppVersion() const { return m_appInfo.version; }
    // The resource update over the cloud file store (nothing in the game starts it):
    // the list from "APP_CFG_RES_UPD", then its files one by one.
    void ResUpdateStatus();
    void ResUpdateStart();
    void CancelOperation();
    const CloudResourceUpdate& ResUpdate() const { return m_state.resUpdate; }
    // The deep link the app was started with ("reelquiz://..."); it is read once the
    // cloud services are up, like any other link.
    void SetLaunchLink(const std::string& url);
    // Unix time of the game clock, whole seconds.
    std::int64_t GetCurTimeStamp() const;
    // The Android device id; "unknown" on the desktop.
    std::string GetAndroidID() const;
    // --- Sharing ---
    // The address to share for a page type (the decimal text of a share id): built from
    // the web host, "WEB_CFG_SHARE" (read once non-empty, then cached) and the share
    // fallbacks of "sdk_config"; empty when there is no web host.
    std::string GetShareLink(const std::string& pageType);
    // Shares a link on the social network; onShareCompleted(true) on success, (false)
    // after a logged failure. Runs on the main thread.
    void FBShareLink(const std::string& url, std::function<void(bool)> onShareCompleted);
    // The desktop's pictures folder, the album saved pictures go to; empty when there is none.
    std::string GetAlbumPath() const;
    // Tells the album a new picture is there. Desktop picture viewers watch their
    // folders themselves, so this only logs.
    void RefreshAlbum(const std::string& filePath);

    // The host's answer to a picture share: runs the pending share callback with
    // (message is "1") and clears it.
    void OnFBShareCallback(const std::string& message);
    void SetFBShareCallback(std::function<void(bool)> callback) { m_state.onFBShareCbAction = std::move(callback); }

    // --- State the other screens read ---
    const SdkConfig& Config() const { return m_state.config; }
    bool IsCloudInited() const { return m_state.isCloudInited; }
    bool CloudDbEnabled() const { return m_state.cloudDbEnabled; }
    bool CloudEventEnabled() const { return m_state.cloudEventEnabled; }
    bool CloudDataEnabled() const { return m_state.cloudDataEnabled; }
    bool RemoteConfigInitialized() const { return m_state.remoteConfigInitialized; }
    const std::string& Uid() const { return m_state.uid; }
    const std::string& FcmToken() const { return m_state.fcmToken; }
    const std::string& WebCfgUrl() const { return m_state.webCfgUrl; }
    const std::string& DefaultShareLink() const { return m_state.defaultShareLink; }
    const std::string& DefaultMoreGames() const { return m_state.defaultMoreGames; }
    const std::string& AppTxt() const { return m_state.appTxt; }
    const std::string& WebCfgShare() const { return m_state.webCfgShare; }
    const std::string& AppIdentifier() const { return m_appInfo.identifier; }
    const std::filesystem::path& UpdPath() const { return m_state.updPath; }
    bool VideoIsLoad() const { return m_state.videoIsLoad; }
    // A rewarded video would play if asked for now (what badges offering one go by).
    bool RewardVideoReady() const;
    bool BannerLoad() const { return m_state.bannerLoad; }
    SdkBridge* Bridge() const { return m_bridge; }
    // The services in use (tests reach their stand-ins here).
    ServiceSet& Services() { return m_services; }

    // The bridge tells its hub it ends.
    void OnBridgeGone(SdkBridge* bridge);

private:
    TextLookup m_textLookup;
    // Everything that starts afresh with a process (or ResetForTesting).
    struct State {
        bool isInited = false;
        bool isDebug = false;
        SdkConfig config;
        std::filesystem::path updPath;
        CloudResourceUpdate resUpdate;
        RemoteConfigDefaults defaultRemoteConfig;
        std::string webCfgUrl;
        std::string webCfgShare;
        std::string defaultShareLink;
        std::string defaultMoreGames;
        std::string appTxt;
        bool cloudDbEnabled = true;
        bool cloudEventEnabled = true;
        bool cloudDataEnabled = false;
        bool isCloudInited = false;
        bool remoteConfigInitialized = false;
        std::string uid;
        std::string fcmToken;
        std::string tmpOldUid;
        // The record is stamped once the remote switches are known.
        bool stampPending = false;
        bool configFetchEnded = false;
        bool tokenKeyWarned = false;
        // Ads
        bool videoIsLoad = false;
        bool isWatchOver = false;
        std::function<void()> rewardOverEvent;
        std::function<void()> rewardFailEvent;
        std::function<void()> interstitialCloseEvent;
        bool bannerLoad = false;
        InterstitialCoolDown coolDown;
        std::function<void(bool)> onFBShareCbAction;
    };

    void CreateBridge();
    void ApplyConfig(const SdkConfig& config);
    void InitFacebook();
    void StartCloud();
    void OnCloudDependencies(DependencyStatus status);
    // Runs fn on the main thread at the next frame, unless this hub (or its reset
    // generation) ended first. Any thread.
    void PostToMain(const std::weak_ptr<int>& life, std::function<void()> fn);
    std::weak_ptr<int> Life() const { return m_life; }

    // Cloud handlers (main thread, after the hand-off).
    void OnMessageReceived(const PushMessage& message);
    void OnTokenReceived(const std::string& token);
    void OnDynamicLink(const std::string& url);
    void AuthStateChanged(const std::optional<CloudUser>& user);
    void SignInAnonymously();
    void SignInSuccess(const CloudUser& user);
    void StampRecord();
    // The report delivery when there is a server to report to (made on first use); else null.
    ReportDelivery* Reports();
    // The database when the cloud and its database are on; else null.
    CloudDatabase* Database() const;
    void InitializeRemoteConfig();
    void FetchComplete(TaskOutcome outcome, const std::string& error);

    // Ad handlers.
    void RegisterAdHandlers();
    void RewardedVideoAdClosedEvent();

    // Declared first so it outlives the services, whose threads post through it.
    MainThreadHandOff m_handOff;
    TestAdStage m_stage;
    AppInfo m_appInfo;
    State m_state;
    SdkBridge* m_bridge = nullptr;
    // Expires with this hub and at each reset; posted answers check it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    ServiceSet m_services;
    // After the services, so it ends before the channel it sends through.
    std::unique_ptr<ReportDelivery> m_reports;
};

// The text form of an analytics value: decimal digits for numbers, the text itself.
std::string AnalyticsText(const AnalyticsValue& value);

}  // namespace reel
