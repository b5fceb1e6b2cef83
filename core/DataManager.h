#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CatalogueLoader.h"
#include "core/ContentPlaces.h"
#include "core/DesignerSettings.h"
#include "core/GameTypes.h"
#include "core/LevelConfig.h"
#include "core/LevelImages.h"
#include "core/ResourceUpdate.h"
#include "core/Spreader.h"
#include "engine/base/Math.h"
#include "engine/ui/Node.h"

namespace engine {
class Image;
}

namespace reel {

// The player's progress and wallet, the level catalogue, and the designer settings:
// one long-lived object that survives scene loads (DataManager::instance). Every
// persisted property reads one store key with a fixed default and writes it back at
// once; most setters also hand the key to cloud saving. Properties are Get/Set pairs
// named after the property (GetDiamond / SetDiamond).
//
// It also owns the helpers that bring in content: question pictures, the resource
// update check, the catalogue bundles and the cross-promotion list.
class DataManager : public engine::Node {
public:
    // The live instance, or null before Create and after it is gone.
    static DataManager* instance;

    // Makes the instance as a long-lived engine object (settings from the packaged
    // "config/designer.json"; contentUrl, when not empty, overrides the content base
    // URL) and starts the resource update check. Returns the existing one if any.
    static DataManager* Create(std::string_view contentUrl = {});

    // Use Create; public so the scene manager can construct it.
    explicit DataManager(DesignerSettings settings);
    ~DataManager() override;
    const char* TypeName() const override { return "DataManager"; }

    // --- Persisted properties (key, default) ---
    int GetDiamond() const;  // "Diamond", 500
    void SetDiamond(int value);
    int GetPropTime() const;  // "PropTime", 1
    void SetPropTime(int value);
    int GetPropHint() const;  // "PropHint", 1
    void SetPropHint(int value);
    int GetPropDeleteAnswer() const;  // "PropDeleteAnswer", 1
    void SetPropDeleteAnswer(int value);
    int GetCurrentChapter() const;  // "EnglishCurrentChapter", 1
    void SetCurrentChapter(int value);
    int GetCurrentLevel() const;  // "EnglishCurrentLevel", 1
    void SetCurrentLevel(int value);
    int GetCurrentOrder() const;  // "EnglishCurrentOrder", 0
    void SetCurrentOrder(int value);
    int GetPicPieces() const;  // "PicPieces", 0
    void SetPicPieces(int value);
    int GetDialyRewarded() const;  // "DialyRewarded", 0
    void SetDialyRewarded(int value);
    std::string GetDialyRewardedTime() const;  // "DialyRewardedTime", ""
    void SetDialyRewardedTime(const std::string& value);
    std::string GetLastHomeInterstitialTime() const;  // "LastHomeInterstitialTime", ""
    void SetLastHomeInterstitialTime(const std::string& value);
    bool GetFacebookGoldReceived() const;  // "FacebookGoldReceived", false
    void SetFacebookGoldReceived(bool value);
    // "SP_GuideNormal": also true when the current language offers no tutorial.
    bool GetGuideNormal() const;
    void SetGuideNormal(bool value);
    int GetGuideNormalStep() const;  // "SP_GuideNormalStep", 0
    void SetGuideNormalStep(int value);
    bool GetGuideChallenge() const;  // "SP_GuideChallenge", false
    void SetGuideChallenge(bool value);
    int GetGuideChallengeStep() const;  // "SP_GuideChallengeStep", 0
    void SetGuideChallengeStep(int value);
    bool GetIsShowVideoDialog() const;  // "diamondfreedialogisshow", false (not flushed)
    void SetIsShowVideoDialog(bool value);
    // "playgamefirstweek": true while it holds 0; the setter stores its argument, so
    // SetIsFirstWeek(true) makes it read false from then on.
    bool GetIsFirstWeek() const;
    void SetIsFirstWeek(bool value);
    bool GetDialyHeadIconState() const;  // "dialyrewardheadiconisget", false (not flushed)
    void SetDialyHeadIconState(bool value);
    // "tv_NativeResVer", default the packaged ResNativeVer: the resource version held.
    std::string GetNativeResVer() const;
    void SetNativeResVer(const std::string& value);

    // --- Catalogue ---
    // Null until a catalogue is loaded.
    const LevelConfig* GetLevelAsset() const { return m_levelAsset.get(); }
    void SetLevelAsset(std::shared_ptr<const LevelConfig> catalogue) { m_levelAsset = std::move(catalogue); }
    // The Chapter of the last question; 0 when no catalogue (or an empty one) is loaded.
    int GetMaxChapter() const;
    // The chapter's name from the catalogue, or empty when it names none.
    std::string GetChapterTitle(int chapter) const { return m_levelAsset ? m_levelAsset->TitleOf(chapter) : std::string(); }
    // The first matching question, or null (also with no catalogue): the level flow's
    // end-of-level / end-of-chapter test.
    const LevelItem* GetLevelData(int nChapter, int nLevel, int nOrder) const;
    const LevelItem* GetLevelData(int nID) const;
    // Chooses the catalogue source: packaged at once when ResIsNative, else the bundle
    // load, which sets the catalogue on the next frame and posts EnumEvent::LevelAsset.
    void InitGameInfo();

    // --- Wallet ---
    // Changes the balance by num with the analytics line ("asset:add"/"asset:cost", 2001)
    // and the TaskDone post; 0 only rewrites the balance. Does not refuse a spend.
    void AddDiamond(int num);

    // Videos a day that can stand in for paying: 3 each for hint and delete, reset on
    // the first ask of a new local day (whatever type is asked). type is a PropType.
    int GetDropAdCount(int type);
    void MinusDropAdCount(int type);
    int GetDropAdCount(PropType type) { return GetDropAdCount(static_cast<int>(type)); }
    void MinusDropAdCount(PropType type) { MinusDropAdCount(static_cast<int>(type)); }

    // --- Themes ---
    void GetGameThemeType(int& backId, int& buttonId, int& fontId) const;  // defaults 0, 0, 1
    void SetThemeBackId(int index);
    void SetThemeButtonId(int index);
    void SetThemeFontId(int index);
    // The colours of the stored font theme (white text, black outline if out of range).
    void GetGamrThemeFontColor(engine::Color& textColor, engine::Color& outlineColor) const;

    // --- Collection gifts ("collectgift<id>state") ---
    bool GetCollectGiftState(int id) const;
    void SetCollectGiftState(int id);  // always marks claimed

    // --- Designer pictures (engine texture names; empty when none) ---
    // Item icon for 1001, 1002, 2001; empty for anything else.
    std::string GetSpriteByItemID(int itemId) const;
    std::string GetShareBgById(int nChapter) const;
    // Which share background the current chapter uses (1..N).
    int GetShareId() const;

    // --- Ads ---
    // Maps type (a VideoType value) to its placement, asks for a rewarded video, returns
    // whether one started. On a watched video: posts TaskDone(ExtraWatchVideo), then
    // overEvent. failEvent runs when the video is closed early.
    bool ShowRewardVideo(int type, std::function<void()> overEvent, std::function<void()> failEvent = {});
    bool ShowRewardVideo(VideoType type, std::function<void()> overEvent, std::function<void()> failEvent = {}) {
        return ShowRewardVideo(static_cast<int>(type), std::move(overEvent), std::move(failEvent));
    }
    bool ShowBanner();

    // --- Run-time flags ---
    bool GetMainToStart() const { return m_mainToStart; }
    void SetMainToStart(bool value) { m_mainToStart = value; }
    bool GetWillEnterNext() const { return m_willEnterNext; }
    void SetWillEnterNext(bool value) { m_willEnterNext = value; }
    // Interstitial cool-down: check GetLevelCD() is false before showing one, then
    // SetLevelCD(true); it clears itself after 60 s of running time.
    bool GetLevelCD() const { return m_levelCD; }
    void SetLevelCD(bool value) { m_levelCD = value; }
    double GetLevelFrame() const { return m_levelFrame; }
    static constexpr double kInterstitialCoolDown = 60.0;

    const DesignerSettings& Settings() const { return m_settings; }
    const ContentPlaces& Places() const { return m_places; }

    // --- Question pictures ---
    void LoadLevelImage(const std::string& imageName, engine::Image* target, LevelImages::Callback succAction,
                        LevelImages::Callback failAction);
    // The pictures of the current chapter and level into the cache.
    void PreLoadLevelImages();
    std::filesystem::path GetLevelImageUdpPath(const std::string& imageName) const;
    std::string GetLevelImageCdnPath(const std::string& imageName) const;
    // The level screen sets its network panel while loaded and clears it on leaving.
    void SetNetworkPanel(LevelImages::NetworkPanel panel);

    // --- Cross-promotion ---
    // From the remote "SpreadConf" value, else the packaged "config/spread.json".
    void LoadSpreader();
    const std::vector<SpreaderData>& GetSpreaderDataList() const { return m_spreader.SpreaderDataList(); }
    const std::vector<Spreader>& GetSpreaderList() const { return m_spreader.SpreaderList(); }

    // Resource update state (for tests and the debug console).
    const ResourceUpdate& Updates() const { return m_update; }

    void OnFrame(double dt) override;

private:
    void WriteInt(const char* key, int value, bool flush, bool cloud);
    void WriteString(const char* key, const std::string& value, bool flush, bool cloud);
    void LoadBundleCatalogue();

    DesignerSettings m_settings;
    ContentPlaces m_places;
    std::shared_ptr<const LevelConfig> m_levelAsset;
    bool m_mainToStart = false;
    bool m_willEnterNext = false;
    bool m_levelCD = false;
    double m_levelFrame = 0;

    CatalogueLoader m_catalogue;
    LevelImages m_images;
    ResourceUpdate m_update;
    SpreaderLoader m_spreader;
};

}  // namespace reel
