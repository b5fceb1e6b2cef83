/*
 * Keeps the player's saved state, the loaded level catalogue and the designer settings behind one
 * published instance, and links them to the engine store, the SDK layer and the content helpers.
 * Saved values have no cached copy here: getters read the store each time, and most setters go
 * through WriteInt or WriteString, which decide on commit and cloud copy. Create must run first,
 * because it builds the object and then starts the update check. InitGameInfo then fills the
 * catalogue, either at once or through a per-frame poll that ends in a LevelAsset event. Until
 * that happens the catalogue queries answer 0 or null.
 */
#include "core/DataManager.h"

#include <cstdint>

#include "core/AchievementManager.h"
#include "core/CurrentLanguage.h"
#include "core/EnumEventSystem.h"
#include "core/Saturating.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Routines.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "DataManager";

// Store keys.
constexpr const char* kDiamond = "Diamond";
constexpr const char* kPropTime = "PropTime";
constexpr const char* kPropHint = "PropHint";
constexpr const char* kPropDeleteAnswer = "PropDeleteAnswer";
// One progress per installation, whatever the language: the key names stay "English".
constexpr const char* kCurrentChapter = "EnglishCurrentChapter";
constexpr const char* kCurrentLevel = "EnglishCurrentLevel";
constexpr const char* kCurrentOrder = "EnglishCurrentOrder";
constexpr const char* kPicPieces = "PicPieces";
// The spelling is part of the saved data. A corrected key would miss the stored value and read its
// default instead.
constexpr const char* kDialyRewarded = "DialyRewarded";
constexpr const char* kDialyRewardedTime = "DialyRewardedTime";
constexpr const char* kLastHomeInterstitialTime = "LastHomeInterstitialTime";
constexpr const char* kFacebookGoldReceived = "FacebookGoldReceived";
constexpr const char* kGuideNormal = "SP_GuideNormal";
constexpr const char* kGuideNormalStep = "SP_GuideNormalStep";
constexpr const char* kGuideChallenge = "SP_GuideChallenge";
constexpr const char* kGuideChallengeStep = "SP_GuideChallengeStep";
constexpr const char* kIsShowVideoDialog = "diamondfreedialogisshow";
constexpr const char* kFirstWeek = "playgamefirstweek";
constexpr const char* kDialyHeadIcon = "dialyrewardheadiconisget";
constexpr const char* kThemeBack = "gamebackthemeid";
constexpr const char* kThemeButton = "gamebuttonthemeid";
constexpr const char* kThemeFont = "gamefontkthemeid";
constexpr const char* kDropAdDay = "dropadcountdayinfo";
constexpr const char* kNativeResVer = "tv_NativeResVer";

// Serves both as the daily reset value and as the fallback for a missing count, so a player with
// no stored count starts with the same number as after a reset.
constexpr int kDropAdPerDay = 3;

engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }

int ReadInt(const char* key, int fallback) { return Store().GetInt(key, fallback); }

// PropTypeName's text becomes part of a stored key, so renaming a prop type there would orphan its
// count.
std::string DropAdKey(int type) { return "drop" + std::string(PropTypeName(type)) + "adcount"; }

// The stored day: local midnight as ISO text, parsed back only by this code.
std::string DayText(engine::TimePoint t) { return engine::FormatLocalIso(engine::LocalMidnight(t)); }

// Remainder in 0..n-1 for a negative a as well, where plain % would give a negative index: a = -1,
// n = 4 gives (-1 + 4) % 4 = 3. n must be positive, so callers rule out an empty list first.
int PositiveMod(int a, int n) { return ((a % n) + n) % n; }

// The country name is read once, while the manager is being built.
ContentPlaces MakePlaces(const DesignerSettings& settings) {
    auto& engine = engine::Engine::Instance();
    return ContentPlaces{settings.ContentBaseUrl, settings.PackageId, engine.DataDir(), engine.AssetsDir(),
                         CurrentCountryName(), engine.CacheDir()};
}

}  // namespace

// Does not own the object: the constructor sets it and the destructor clears it.
DataManager* DataManager::instance = nullptr;

DataManager* DataManager::Create(std::string_view contentUrl) {
    // A repeated call ignores contentUrl; the settings of the first call stay in force.
    if (instance) return instance;
    auto& engine = engine::Engine::Instance();
    auto* manager = engine.Scenes().AddPersistent<DataManager>(DesignerSettings::Load(engine.AssetsDir(), contentUrl));
    // Started only after construction has finished, because the update hooks call back into this
    // object's getters, setters and catalogue loading.
    manager->m_update.CheckAssetUpd();
    return manager;
}

// Members are initialised in the order the header declares them, whatever the order here.
// m_settings must stay declared before m_places, which is made from it, and both before the
// helpers that are built from m_places.
DataManager::DataManager(DesignerSettings settings)
    : engine::Node("DataManager"),
      m_settings(std::move(settings)),
      m_places(MakePlaces(m_settings)),
      m_catalogue(m_places),
      m_images(m_places, LifeToken()),
      m_update(m_places, LifeToken(),
               ResourceUpdate::Hooks{
                   [this] { return GetNativeResVer(); },
                   [this](const std::string& ver) { SetNativeResVer(ver); },
                   [this] {
                       // With a packaged catalogue there is no bundle to read again, so the hook
                       // does nothing.
                       if (!m_settings.ResIsNative) LoadBundleCatalogue();
                   },
               }),
      m_spreader(m_places, LifeToken()) {
    // Only warns: the newest object becomes the instance, and the older one lives on without being
    // reachable through it.
    if (instance) engine::LogWarning(kTag, "a second DataManager replaces the first as the instance");
    instance = this;
}

DataManager::~DataManager() {
    // The check matters when a second manager has taken over: destroying the first must not clear
    // the pointer to the live one.
    if (instance == this) instance = nullptr;
}

// --- Store access ---

void DataManager::WriteInt(const char* key, int value, bool flush, bool cloud) {
    // The value is set before the commit so that the commit includes it. The cloud copy is
    // independent of flush, so a setter can skip the commit and still send the value.
    Store().SetInt(key, value);
    if (flush) Store().Commit();
    if (cloud) SdkManager::Instance().SavePlayerData(key, value);
}

void DataManager::WriteString(const char* key, const std::string& value, bool flush, bool cloud) {
    Store().SetString(key, value);
    if (flush) Store().Commit();
    if (cloud) SdkManager::Instance().SavePlayerData(key, value);
}

int DataManager::GetDiamond() const { return ReadInt(kDiamond, 500); }
void DataManager::SetDiamond(int value) { WriteInt(kDiamond, value, true, true); }
int DataManager::GetPropTime() const { return ReadInt(kPropTime, 1); }
void DataManager::SetPropTime(int value) { WriteInt(kPropTime, value, true, true); }
int DataManager::GetPropHint() const { return ReadInt(kPropHint, 1); }
void DataManager::SetPropHint(int value) { WriteInt(kPropHint, value, true, true); }
int DataManager::GetPropDeleteAnswer() const { return ReadInt(kPropDeleteAnswer, 1); }
void DataManager::SetPropDeleteAnswer(int value) { WriteInt(kPropDeleteAnswer, value, true, true); }
int DataManager::GetCurrentChapter() const { return ReadInt(kCurrentChapter, 1); }
void DataManager::SetCurrentChapter(int value) { WriteInt(kCurrentChapter, value, true, true); }
int DataManager::GetCurrentLevel() const { return ReadInt(kCurrentLevel, 1); }
void DataManager::SetCurrentLevel(int value) { WriteInt(kCurrentLevel, value, true, true); }
int DataManager::GetCurrentOrder() const { return ReadInt(kCurrentOrder, 0); }
void DataManager::SetCurrentOrder(int value) { WriteInt(kCurrentOrder, value, true, true); }
int DataManager::GetPicPieces() const { return ReadInt(kPicPieces, 0); }
void DataManager::SetPicPieces(int value) { WriteInt(kPicPieces, value, true, true); }
int DataManager::GetDialyRewarded() const { return ReadInt(kDialyRewarded, 0); }
void DataManager::SetDialyRewarded(int value) { WriteInt(kDialyRewarded, value, true, true); }
std::string DataManager::GetDialyRewardedTime() const { return Store().GetString(kDialyRewardedTime, ""); }
void DataManager::SetDialyRewardedTime(const std::string& value) { WriteString(kDialyRewardedTime, value, true, true); }
std::string DataManager::GetLastHomeInterstitialTime() const { return Store().GetString(kLastHomeInterstitialTime, ""); }
void DataManager::SetLastHomeInterstitialTime(const std::string& value) {
    WriteString(kLastHomeInterstitialTime, value, true, true);
}
bool DataManager::GetFacebookGoldReceived() const { return ReadInt(kFacebookGoldReceived, 0) == 1; }
void DataManager::SetFacebookGoldReceived(bool value) { WriteInt(kFacebookGoldReceived, value ? 1 : 0, true, true); }
bool DataManager::GetGuideNormal() const {
    // The language switch only masks the stored flag and never writes it, so a language that
    // offers the tutorial still sees the player's real progress.
    return !CurrentLanguageGuideEnabled() || ReadInt(kGuideNormal, 0) == 1;
}
void DataManager::SetGuideNormal(bool value) { WriteInt(kGuideNormal, value ? 1 : 0, true, true); }
int DataManager::GetGuideNormalStep() const { return ReadInt(kGuideNormalStep, 0); }
void DataManager::SetGuideNormalStep(int value) { WriteInt(kGuideNormalStep, value, true, true); }
bool DataManager::GetGuideChallenge() const { return ReadInt(kGuideChallenge, 0) == 1; }
void DataManager::SetGuideChallenge(bool value) { WriteInt(kGuideChallenge, value ? 1 : 0, true, true); }
int DataManager::GetGuideChallengeStep() const { return ReadInt(kGuideChallengeStep, 0); }
void DataManager::SetGuideChallengeStep(int value) { WriteInt(kGuideChallengeStep, value, true, true); }
bool DataManager::GetIsShowVideoDialog() const { return ReadInt(kIsShowVideoDialog, 0) == 1; }
// Passes flush as false, so this setter leaves the commit to a later one; the cloud copy is still
// sent.
void DataManager::SetIsShowVideoDialog(bool value) { WriteInt(kIsShowVideoDialog, value ? 1 : 0, false, true); }
// Tests for 0 where the other flags test for 1, so a new installation with no stored key counts as
// being in its first week.
bool DataManager::GetIsFirstWeek() const { return ReadInt(kFirstWeek, 0) == 0; }
void DataManager::SetIsFirstWeek(bool value) { WriteInt(kFirstWeek, value ? 1 : 0, false, true); }
bool DataManager::GetDialyHeadIconState() const { return ReadInt(kDialyHeadIcon, 0) == 1; }
void DataManager::SetDialyHeadIconState(bool value) { WriteInt(kDialyHeadIcon, value ? 1 : 0, false, true); }
// Falls back to the version packaged with the game until an update has stored its own.
std::string DataManager::GetNativeResVer() const { return Store().GetString(kNativeResVer, m_settings.ResNativeVer); }
// Kept out of cloud saving because it describes the resources held by this installation, not the
// player's progress.
void DataManager::SetNativeResVer(const std::string& value) { WriteString(kNativeResVer, value, true, false); }

// --- Catalogue ---

int DataManager::GetMaxChapter() const { return m_levelAsset ? m_levelAsset->MaxChapter() : 0; }

const LevelItem* DataManager::GetLevelData(int nChapter, int nLevel, int nOrder) const {
    return m_levelAsset ? m_levelAsset->Find(nChapter, nLevel, nOrder) : nullptr;
}

const LevelItem* DataManager::GetLevelData(int nID) const { return m_levelAsset ? m_levelAsset->FindById(nID) : nullptr; }

void DataManager::InitGameInfo() {
    if (m_settings.ResIsNative) {
        // Available as soon as this returns, and no LevelAsset event is posted on this path.
        m_levelAsset = m_catalogue.LoadNativeLevelAsset();
    } else {
        LoadBundleCatalogue();
    }
    // Runs on both paths, so with a bundle the catalogue has not been handed over yet at this
    // point.
    AchievementManager::Instance().Init();
}

void DataManager::LoadBundleCatalogue() {
    // Read on a worker; handed over on a later frame, so whoever asked has registered
    // for LevelAsset by the time it is posted. Headless frames run faster than real time,
    // so there the next frame waits for the worker: the catalogue then arrives on the same
    // frame in every run, as scripted runs and screenshots expect.
    m_catalogue.StartLoadLevelAsset();
    const bool waitNextFrame = engine::Engine::Instance().Headless();
    GetRoutines().EachFrame([this, waitNextFrame](double) {
        // The result has two levels: an empty outer value means there is nothing to take yet,
        // while a null inner one means the load finished without a catalogue.
        auto loaded = m_catalogue.TakeLoaded(waitNextFrame);
        // Returning true ends the routine. If nothing is loading any more, the result was taken
        // elsewhere, for example by the routine of an overlapping load, and polling on would never
        // finish.
        if (!loaded) return !m_catalogue.Loading();  // still reading
        // The previous catalogue, if there is one, stays in use after a failed load.
        if (!*loaded) return true;  // logged; nothing to announce
        // Set before the event so that listeners find the new catalogue. This may free the old
        // one, so a raw pointer from GetLevelAsset must not be kept across a reload.
        m_levelAsset = std::move(*loaded);
        EnumEventSystem::SendEvent(EnumEvent::LevelAsset);
        return true;
    });
}

// --- Wallet ---

void DataManager::AddDiamond(int num) {
    if (num > 0) {
        SdkManager::Instance().LogEvent("asset:add", "2001", num);
        EnumEventSystem::SendEvent(TaskEvent::TaskDone, {Arg(TaskKind::NormalCollectDiamond), Arg(num)});
    } else if (num < 0) {
        // Widened: the amount of the largest spend does not fit an int.
        SdkManager::Instance().LogEvent("asset:cost", "2001", -static_cast<std::int64_t>(num));
        // The event carries the signed amount while the analytics line carries its size:
        // AddDiamond(-50) logs 50 and sends -50.
        EnumEventSystem::SendEvent(TaskEvent::TaskDone, {Arg(TaskKind::ExtraSpendDiamond), Arg(num)});
    }
    // The balance is read here, after the event, so a change made by a handler in the meantime is
    // built upon and not overwritten.
    SetDiamond(SaturatingAdd(GetDiamond(), num));
}

void DataManager::AddPropTime(int num) { SetPropTime(SaturatingAddCount(GetPropTime(), num)); }
void DataManager::AddPropHint(int num) { SetPropHint(SaturatingAddCount(GetPropHint(), num)); }
void DataManager::AddPropDeleteAnswer(int num) { SetPropDeleteAnswer(SaturatingAddCount(GetPropDeleteAnswer(), num)); }
void DataManager::AddPicPieces(int num) { SetPicPieces(SaturatingAddCount(GetPicPieces(), num)); }

int DataManager::GetDropAdCount(int type) {
    const auto now = engine::Engine::Instance().Clock().Now();
    const std::string today = DayText(now);
    // With no stored day the fallback is today, so the very first ask skips the reset and reads
    // the default count. The old day must be read before the next line overwrites it, or a new day
    // would never be noticed.
    const auto stored = engine::ParseLocalIso(Store().GetString(kDropAdDay, today));
    Store().SetString(kDropAdDay, today);
    // Text that cannot be parsed counts as a new day. The test is for a different day, not a later
    // one, so setting the clock back also resets the counts.
    if (!stored || engine::LocalMidnight(*stored) != engine::LocalMidnight(now)) {
        // Both counts are reset together because they share one stored day. If only the asked type
        // were reset, the other would find today's date already stored and keep yesterday's count:
        // with delete at 0 last night, asking for hint this morning also puts delete back to 3.
        Store().SetInt(DropAdKey(static_cast<int>(PropType::Hint)), kDropAdPerDay);
        Store().SetInt(DropAdKey(static_cast<int>(PropType::Delete)), kDropAdPerDay);
        return kDropAdPerDay;
    }
    return Store().GetInt(DropAdKey(type), kDropAdPerDay);
}

void DataManager::MinusDropAdCount(int type) {
    const std::string key = DropAdKey(type);
    Store().SetInt(key, SaturatingAdd(Store().GetInt(key, kDropAdPerDay), -1));
}

// --- Themes ---

void DataManager::GetGameThemeType(int& backId, int& buttonId, int& fontId) const {
    backId = ReadInt(kThemeBack, 0);
    buttonId = ReadInt(kThemeButton, 0);
    // The font defaults to 1, unlike the other two; GetGamrThemeFontColor reads the same key and
    // must use the same default.
    fontId = ReadInt(kThemeFont, 1);
}

// The theme setters write straight to the store, with no commit and no cloud copy.
void DataManager::SetThemeBackId(int index) { Store().SetInt(kThemeBack, index); }
void DataManager::SetThemeButtonId(int index) { Store().SetInt(kThemeButton, index); }
void DataManager::SetThemeFontId(int index) { Store().SetInt(kThemeFont, index); }

void DataManager::GetGamrThemeFontColor(engine::Color& textColor, engine::Color& outlineColor) const {
    const int font = ReadInt(kThemeFont, 1);
    auto pick = [font](const std::vector<engine::Color>& colors, engine::Color fallback) {
        return (font >= 0 && font < static_cast<int>(colors.size())) ? colors[static_cast<std::size_t>(font)] : fallback;
    };
    // Each list is checked on its own length: font 2 with three text colours and two outline
    // colours gives the third text colour and a black outline.
    textColor = pick(m_settings.ThemeFontTextColor, engine::Color::White());
    outlineColor = pick(m_settings.ThemeFontOutLineColor, engine::Color::Black());
}

// --- Collection gifts ---

bool DataManager::GetCollectGiftState(int id) const {
    return Store().GetInt("collectgift" + std::to_string(id) + "state", 0) == 1;
}

void DataManager::SetCollectGiftState(int id) {
    // Committed at once: an opened gift must never be paid again after a crash.
    Store().SetInt("collectgift" + std::to_string(id) + "state", 1);
    Store().Commit();
}

// --- Designer pictures ---

std::string DataManager::GetSpriteByItemID(int itemId) const {
    // Position in the designer's ItemSpriteArray, which is ordered diamond, time, hint and not by
    // item id.
    std::size_t index;
    switch (static_cast<PropType>(itemId)) {
        case PropType::Diamond: index = 0; break;
        case PropType::Time: index = 1; break;
        case PropType::Hint: index = 2; break;
        default: return {};
    }
    const auto& sprites = m_settings.ItemSpriteArray;
    // The array is designer data and may be shorter than three entries; a missing icon gives an
    // empty name.
    return index < sprites.size() ? sprites[index] : std::string{};
}

std::string DataManager::GetShareBgById(int nChapter) const {
    const auto& bgs = m_settings.ShareBgArray;
    if (bgs.empty()) return {};
    // Chapters count from 1 and wrap round the list: with 4 backgrounds, chapter 4 takes index 3
    // and chapter 5 index 0 again. Chapter 0 would take index 3.
    return bgs[static_cast<std::size_t>(PositiveMod(nChapter - 1, static_cast<int>(bgs.size())))];
}

int DataManager::GetShareId() const {
    const int n = static_cast<int>(m_settings.ShareBgArray.size());
    if (n == 0) return 0;
    const int chapter = GetCurrentChapter();
    const int r = PositiveMod(chapter - 1, n);
    if (r != 0) return r;
    // Reached when chapter - 1 is a multiple of n, where the remainder 0 is outside the 1..n
    // range. With n = 5, chapter 1 gives 1, chapter 3 gives 2 by the line above, and chapter 6
    // gives 5.
    return chapter == 1 ? 1 : n;
}

// --- Ads ---

bool DataManager::ShowRewardVideo(int type, std::function<void()> overEvent, std::function<void()> failEvent) {
    // Captures only the callback and not this, so it does not depend on the manager while the
    // video plays. The task is posted before the caller's callback runs.
    auto watched = [overEvent = std::move(overEvent)] {
        EnumEventSystem::SendEvent(TaskEvent::TaskDone, {Arg(TaskKind::ExtraWatchVideo)});
        // An empty callback is allowed, and calling an empty std::function would throw.
        if (overEvent) overEvent();
    };
    return SdkManager::Instance().ShowAdRewardVideo(VideoPlacement(type), std::move(watched), std::move(failEvent));
}

bool DataManager::ShowBanner() { return SdkManager::Instance().ShowAdBanner(); }

void DataManager::OnFrame(double dt) {
    // Time counts only while the cool-down is on. Calling SetLevelCD(true) again during it does
    // not restart the count.
    if (!m_levelCD) return;
    m_levelFrame += dt;
    if (m_levelFrame >= kInterstitialCoolDown) {
        // Set to zero without carrying the overshoot, so the next cool-down runs its full length.
        // At 0.5 s a frame this is reached on frame 120.
        m_levelFrame = 0;
        m_levelCD = false;
    }
}

// --- Pictures and promotion ---

void DataManager::LoadLevelImage(const std::string& imageName, engine::Image* target, LevelImages::Callback succAction,
                                 LevelImages::Callback failAction) {
    m_images.LoadLevelImage(imageName, target, std::move(succAction), std::move(failAction));
}

void DataManager::PreLoadLevelImages() {
    // Passes a null catalogue pointer when none has been loaded.
    m_images.PreLoadLevelImages(m_levelAsset.get(), GetCurrentChapter(), GetCurrentLevel());
}

std::filesystem::path DataManager::GetLevelImageUdpPath(const std::string& imageName) const {
    return m_images.GetLevelImageUdpPath(imageName);
}

std::string DataManager::GetLevelImageCdnPath(const std::string& imageName) const {
    return m_images.GetLevelImageCdnPath(imageName);
}

void DataManager::SetNetworkPanel(LevelImages::NetworkPanel panel) { m_images.SetNetworkPanel(std::move(panel)); }

void DataManager::LoadSpreader() {
    std::string conf = SdkManager::Instance().GetRemoteConfigString("SpreadConf");
    if (conf.empty()) {
        // Until remote configuration exists, the packaged list stands in for it.
        if (auto text = engine::ReadFileText(m_places.assetsDir / "config" / "spread.json")) conf = std::move(*text);
    }
    // If the packaged file cannot be read either, the loader is given the empty text.
    m_spreader.LoadSpreader(conf);
}

}  // namespace reel
