/*
 * Runs the challenge's rounds, question draws and day and week rankings, keeping progress in the
 * key-value store. Init has to fill the rival pools and the catalogue before the rest can work.
 * CheckReset rolls a passed day into the week and then clears the day's records. StartRound draws
 * the first question, and WhenRight or WhenFail books each answer and draws the next. GetTodayRank
 * and GetWeekRank store each phase's result behind a flag, so reopening a ranking shows the same
 * scores. The week reads the stored day list, so the day is ranked first, and entries are matched
 * by nick throughout.
 */
#include "challenge/ChallengeManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <fstream>

#include <nlohmann/json.hpp>

#include "challenge/ChallengeSchedule.h"
#include "challenge/RankingRules.h"
#include "core/EDTCommon.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "ChallengeManager";

// These strings name values that outlive the session, so renaming one makes the stored value
// unreachable and its getter returns the fallback instead.
constexpr const char* kCurrentHeart = "CE_CurrentHeart";
constexpr const char* kPromptFree = "CE_PromptFree";
constexpr const char* kPromptCount = "CE_PromptCount";
constexpr const char* kCurrentFirst = "CE_CurrentFirst";
constexpr const char* kCurrentNext = "CE_CurrentNext";
constexpr const char* kCurrentScore = "CE_CurrentScore";
constexpr const char* kCurrentRight = "CE_CurrentRight";
constexpr const char* kCurrentWrong = "CE_CurrentWrong";
constexpr const char* kResetCycle = "CE_ResetCycle";
constexpr const char* kDayRankGot = "CE_DayRankGot";
constexpr const char* kWeekRankGot = "CE_WeekRankGot";
constexpr const char* kConstPlayers = "CE_ConstPlayers";
constexpr const char* kRandomPlayers = "CE_RandomPlayers";
constexpr const char* kDayRank = "CE_DayRank";
// The two flags tell whether the list under kDayRank was already drawn after the first and after
// the second round. Both rounds share that one list.
constexpr const char* kDayRankFirstFlag = "CE_DayRankFirstFlag";
constexpr const char* kDayRankNextFlag = "CE_DayRankNextFlag";
// The week's total without the current day. The First and Next lists below are copies with the day
// added, so the day can be ranked twice without being counted twice.
constexpr const char* kWeekRank = "CE_WeekRank";
constexpr const char* kWeekRankReset = "CE_WeekRankReset";
constexpr const char* kWeekDayRankFirst = "CE_WeekDayRankFirst";
constexpr const char* kWeekDayRankFirstFlag = "CE_WeekDayRankFirstFlag";
constexpr const char* kWeekDayRankNext = "CE_WeekDayRankNext";
constexpr const char* kWeekDayRankNextFlag = "CE_WeekDayRankNextFlag";
// The profile's keys; the profile screens own them, the rankings only read them.
constexpr const char* kNickName = "CurrentNickName";
constexpr const char* kAvatarId = "CurrentAmAvatorID";

engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }
int ReadInt(const char* key, int fallback) { return Store().GetInt(key, fallback); }
std::string ReadString(const char* key) { return Store().GetString(key, ""); }

// Commits on each write, so a value is handed to the store's commit before the next step runs.
// With cloud set, the same key and value also go to SavePlayerData.
void WriteInt(const char* key, int value, bool cloud = false) {
    Store().SetInt(key, value);
    Store().Commit();
    if (cloud) SdkManager::Instance().SavePlayerData(key, value);
}

void WriteString(const char* key, const std::string& value, bool cloud = false) {
    Store().SetString(key, value);
    Store().Commit();
    if (cloud) SdkManager::Instance().SavePlayerData(key, value);
}

// A missing or unreadable list comes back empty, so callers treat both cases as nothing stored and
// build a new one.
RankList ReadList(const char* key) { return RankListFromJson(ReadString(key)).value_or(RankList{}); }
void WriteList(const char* key, const RankList& list, bool cloud = false) {
    WriteString(key, RankListToJson(list), cloud);
}

// Scores and counters never wrap, however long a run goes on.
int SaturatingAdd(int a, int b) {
    // The sum is formed in long long, because an int overflow would be undefined before the clamp
    // could act: INT_MAX plus 20 stays INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Covers the span from the end of round one through round two. NEXT_DONE is left out, because the
// rankings handle it separately with their own flag and list.
bool IsOverWithRoundOne(ChallengeStatus s) {
    return s == ChallengeStatus::FIRST_DONE || s == ChallengeStatus::NEXT_WILL || s == ChallengeStatus::NEXT_ING;
}

// Weekday with Sunday counted as 7, as the week's arithmetic wants it.
int MondayBasedWeekday(const CalendarDay& day) { return day.Weekday() == 0 ? 7 : day.Weekday(); }

TaskRewardItem Fixed(PropType id, int count) { return {static_cast<int>(id), count, count, true}; }

}  // namespace

ChallengeManager* ChallengeManager::instance = nullptr;

// Returns nothing when the file cannot be opened or is not a JSON object. A missing or mistyped
// list inside a good file only leaves that list empty.
std::optional<NameConfig> NameConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        engine::LogWarning(kTag, "no name list at " + file.string());
        return std::nullopt;
    }
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception, and the is_object test below catches it.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        engine::LogWarning(kTag, "the name list " + file.string() + " is not a JSON object");
        return std::nullopt;
    }
    NameConfig out;
    auto read = [&json](const char* member, std::vector<std::string>& into) {
        const auto it = json.find(member);
        if (it == json.end() || !it->is_array()) return;
        for (const auto& name : *it)
            if (name.is_string() && !name.get<std::string>().empty()) into.push_back(name.get<std::string>());
    };
    read("BoyNameList", out.BoyNameList);
    read("GirlNameList", out.GirlNameList);
    return out;
}

// Repeated calls return the same manager. The pointer is set by the constructor, not here.
ChallengeManager* ChallengeManager::Create() {
    if (instance) return instance;
    return engine::Engine::Instance().Scenes().AddPersistent<ChallengeManager>();
}

ChallengeManager::ChallengeManager() : engine::Node("ChallengeManager") {
    if (instance) engine::LogWarning(kTag, "a second ChallengeManager replaces the first as the instance");
    instance = this;
}

ChallengeManager::~ChallengeManager() {
    // Clears the pointer only while it still names this object; otherwise destroying a replaced
    // manager would also drop the newer one.
    if (instance == this) instance = nullptr;
}

// --- Preparation ---

void ChallengeManager::Init(const NameConfig& names, engine::Random& random) {
    // Each block below fills its member only when it is still empty, so a second call keeps what
    // is already there.
    if (BoxGiftMap.empty()) {
        BoxGiftMap[1] = {Fixed(PropType::Time, 4), Fixed(PropType::Diamond, 300), Fixed(PropType::Hint, 4)};
        BoxGiftMap[2] = {Fixed(PropType::Time, 3), Fixed(PropType::Diamond, 200), Fixed(PropType::Hint, 2)};
        BoxGiftMap[3] = {Fixed(PropType::Time, 3), Fixed(PropType::Diamond, 100), Fixed(PropType::Hint, 2)};
    }
    if (BaseWeekRewardItem.ID == 0) BaseWeekRewardItem = Fixed(PropType::Diamond, 70);
    if (DayRankRewardItems.empty())
        for (int count : {100, 90, 80, 70}) DayRankRewardItems.push_back(Fixed(PropType::Diamond, count));
    // The names must be in place before the rivals are made, since TakeName draws from this list.
    if (NameList.empty()) {
        NameList = names.BoyNameList;
        NameList.insert(NameList.end(), names.GirlNameList.begin(), names.GirlNameList.end());
    }
    // The steady rivals come before the random ones, because CreateRandomPlayers removes their
    // names from the list before it draws its own.
    if (TenPlayers.empty()) {
        TenPlayers = ReadList(kConstPlayers);
        if (TenPlayers.empty()) CreateConstPlayers(random);
    }
    if (OtherPlayers.empty()) {
        OtherPlayers = ReadList(kRandomPlayers);
        if (OtherPlayers.empty()) CreateRandomPlayers(random);
    }
    m_inited = true;
}

// Returns false while the language manager is absent or the challenge is disabled for it, and
// leaves m_inited unset so that a later call can try again.
bool ChallengeManager::Init() {
    if (m_inited) return true;
    LanguageManager* language = LanguageManager::instance;
    if (!language || !language->IsChallengeEnbled()) return false;
    const Country& country = language->GetCountryData();
    const auto assets = engine::Engine::Instance().AssetsDir();
    if (ChallengeAsset.LevelList.empty()) {
        // The packaged bundle's file is the asset name in lower case.
        std::string file = country.ChallengeConfigData;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto bundle = assets / "LvAssets" / file;
        const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), bundle);
        // A bundle that fails to decrypt and one that fails to parse both end as an empty config,
        // so the error below covers the two cases.
        auto config = plain ? LevelConfig::FromBundle(*plain, country.ChallengeConfigData, bundle.string()) : std::nullopt;
        if (config) ChallengeAsset = std::move(*config);
        else engine::LogError(kTag, "the challenge catalogue " + bundle.string() + " is missing or damaged");
    }
    // Without a readable name file the manager still starts: the empty NameConfig makes TakeName
    // fall back to numbered rivals.
    const auto names = NameConfig::Load(assets / "config" / (country.NamesData + ".json"));
    Init(names.value_or(NameConfig{}), engine::Engine::Instance().GetRandom());
    return true;
}

std::string ChallengeManager::TakeName(engine::Random& random) {
    if (!NameList.empty()) {
        const int index = random.Range(0, static_cast<int>(NameList.size()));
        std::string name = NameList[static_cast<std::size_t>(index)];
        // The name leaves the list as it is handed out, which is what keeps later rivals from
        // getting it again.
        NameList.erase(NameList.begin() + index);
        return name;
    }
    // A language with fewer than thirty names: numbered rivals keep every name unique,
    // since rankings match entries by name.
    for (int n = 1;; ++n) {
        std::string name = "Rival " + std::to_string(n);
        const auto taken = [&name](const RankList& pool) {
            return std::any_of(pool.begin(), pool.end(), [&name](const ChallengeRankPlayer& p) { return p.Nick == name; });
        };
        // Both pools are searched as they grow, so rivals made earlier in the same loop count as
        // taken. With Rival 1 and Rival 2 present, the next one is Rival 3.
        if (!taken(TenPlayers) && !taken(OtherPlayers)) return name;
    }
}

// Role 1 marks the ten steady rivals and 2 the twenty random ones. It is stored with the rival and
// later passed to DrawDayScore.
ChallengeRankPlayer ChallengeManager::NewRival(int role, engine::Random& random) {
    ChallengeRankPlayer p;
    p.Nick = TakeName(random);
    p.AvatarID = random.Range(1, 12);
    p.Role = role;
    return p;
}

void ChallengeManager::CreateConstPlayers(engine::Random& random) {
    TenPlayers.clear();
    for (int i = 0; i < 10; ++i) TenPlayers.push_back(NewRival(1, random));
    // Stored at once, so the next start reads the same ten rivals back instead of inventing
    // others.
    WriteList(kConstPlayers, TenPlayers, true);
}

void ChallengeManager::CreateRandomPlayers(engine::Random& random) {
    // No name twice, even when the steady rivals came back from the store.
    std::erase_if(NameList, [this](const std::string& name) {
        // Needed when TenPlayers was read from the store: NameList was then refilled from the file
        // and still holds the names those rivals carry.
        return std::any_of(TenPlayers.begin(), TenPlayers.end(),
                           [&name](const ChallengeRankPlayer& p) { return p.Nick == name; });
    });
    OtherPlayers.clear();
    for (int i = 0; i < 20; ++i) OtherPlayers.push_back(NewRival(2, random));
    WriteList(kRandomPlayers, OtherPlayers, true);
}

// --- The day ---

void ChallengeManager::CheckStatus(engine::TimePoint now) { status = ChallengeStatusAt(now); }
// The result is cached in status, which RoundSeconds and GetTodayRank read. It must therefore be
// refreshed before they are called, while the week methods work out the phase from the time they
// are given.
void ChallengeManager::CheckStatus() { CheckStatus(engine::Engine::Instance().Clock().Now()); }

// Compares the stored date with today and takes one of four paths: first run, unreadable date, a
// later day, or no change. The first three share the clearing at the end.
void ChallengeManager::CheckReset(engine::TimePoint now, engine::Random& random) {
    const CalendarDay today = CalendarDay::Of(now);
    const std::string stored = GetResetCycle();
    if (stored.empty()) {
        // On a first run the hearts, free prompts and scores are not written, because their
        // getters already return the starting values for unset keys.
        SetResetCycle(today.Text());
        CreateNewWeekRank(now, random);
    } else if (const auto last = CalendarDay::Parse(stored); !last) {
        // Unreadable: start the day and the week afresh rather than never resetting.
        engine::LogWarning(kTag, "the stored reset date \"" + stored + "\" does not read; starting a new day");
        SetResetCycle(today.Text());
        SetCurrentHeart(HEART_INIT);
        SetPromptFree(PROMPT_FREE_INIT);
        SetWeekRankGot(0);
        CreateNewWeekRank(now, random);
        SetCurrentFirst(-1);
        SetCurrentNext(-1);
        SetDayRankGot(0);
    } else if (today > *last) {
        SetResetCycle(today.Text());
        SetCurrentHeart(HEART_INIT);
        SetPromptFree(PROMPT_FREE_INIT);
        SetWeekRankGot(0);
        // The roll-up reads the last day's scores and snapshots: before they are cleared.
        CreateWeekRank(*last, now, random);
        SetCurrentFirst(-1);
        SetCurrentNext(-1);
        SetDayRankGot(0);
    } else {
        Mode = ChallengeMode::None;
        return;  // the same day, or the clock was set back: nothing resets
    }
    // Reached only when a new day starts. It has to follow CreateWeekRank, which still needs the
    // old day list and snapshots, and the zeroed flags make the next rankings draw afresh.
    WriteString(kDayRank, "");
    WriteInt(kDayRankFirstFlag, 0);
    WriteInt(kDayRankNextFlag, 0);
    WriteString(kWeekDayRankFirst, "");
    WriteInt(kWeekDayRankFirstFlag, 0);
    WriteString(kWeekDayRankNext, "");
    WriteInt(kWeekDayRankNextFlag, 0);
    Mode = ChallengeMode::None;
}

void ChallengeManager::CheckReset() {
    engine::Engine& e = engine::Engine::Instance();
    CheckReset(e.Clock().Now(), e.GetRandom());
}

// --- A round ---

void ChallengeManager::StartRound(ChallengeMode mode, engine::Random& random) {
    // The mode is set first because WhenRight later uses it to choose which of the day's totals
    // gets the points. Only the round's own counters are cleared; the first and next totals are
    // left as they are.
    Mode = mode;
    SetCurrentRight(0);
    SetCurrentWrong(0);
    SetCurrentScore(0);
    SetPromptCount(PROMPT_COUNT_INIT);
    QuesIndex = 0;
    Ques4Index = 0;
    // Refills the class pools before the first draw, so questions spent in an earlier round can
    // come up again.
    ResetLevelData();
    CreateNextLevelData(random);
}

void ChallengeManager::PlayGame(int mode) {
    // The first question is drawn before the scene is loaded, so CurrentLevelItem is already set
    // when the screen asks for it.
    StartRound(static_cast<ChallengeMode>(mode), engine::Engine::Instance().GetRandom());
    engine::Engine::Instance().Scenes().Load("Challenge");
}

// A round never runs past the close of its slot: with 20 seconds left before closing, it gets at
// most 20. Outside the two running phases only COUNTDOWN_INIT applies.
int ChallengeManager::RoundSeconds(engine::TimePoint now) const {
    int seconds = COUNTDOWN_INIT;
    const int closes = status == ChallengeStatus::FIRST_ING  ? kFirstCloses
                       : status == ChallengeStatus::NEXT_ING ? kNextCloses
                                                             : -1;
    if (closes >= 0) seconds = std::min(seconds, WholeSecondsUntil(now, closes));
    // Keeps a close that has already passed from giving a negative countdown.
    return std::max(seconds, 0);
}

void ChallengeManager::WhenRight(engine::Random& random) {
    const int points = SdkManager::Instance().IsDebug() ? 200 : SCORE_INIT;
    // The points go to the total of the current mode and to the round's score. In mode None only
    // the round's score grows.
    if (Mode == ChallengeMode::Next) SetCurrentNext(SaturatingAdd(GetCurrentNext(), points));
    if (Mode == ChallengeMode::First) SetCurrentFirst(SaturatingAdd(GetCurrentFirst(), points));
    SetCurrentScore(SaturatingAdd(GetCurrentScore(), points));
    SetCurrentRight(SaturatingAdd(GetCurrentRight(), 1));
    CreateNextLevelData(random);
}

void ChallengeManager::WhenRight() { WhenRight(engine::Engine::Instance().GetRandom()); }

void ChallengeManager::WhenFail(engine::Random& random) {
    SetCurrentWrong(SaturatingAdd(GetCurrentWrong(), 1));
    // The next question is drawn even when this takes the last heart. Ending the round is left to
    // the caller.
    CostHeart();
    CreateNextLevelData(random);
}

void ChallengeManager::WhenFail() { WhenFail(engine::Engine::Instance().GetRandom()); }

void ChallengeManager::BackToStart() {
    Mode = ChallengeMode::None;
    // Set before the Start scene is loaded, so the flag is already up when that scene runs.
    ChallengeToStart = true;
    SdkManager::Instance().ShowAdInterstitial({}, "challenge");
    engine::Engine::Instance().Scenes().Load("Start");
}

// --- Questions ---

void ChallengeManager::ResetLevelData() {
    LevelConfigMap.clear();
    // Indexing creates the empty pool, so all four classes exist even when the catalogue has no
    // question for one of them.
    for (int k = 1; k <= 4; ++k) LevelConfigMap[k];
    for (const LevelItem& item : ChallengeAsset.LevelList) {
        if (item.Level < 1 || item.Level > 4) continue;  // a record of no class cannot be drawn
        // Copies rather than moves, because the catalogue has to stay whole for the next refill.
        LevelConfigMap[item.Level].push_back(item);
    }
}

// Takes a random question out of class k, so it cannot repeat until the pools are refilled. An
// empty class returns false and leaves out untouched.
bool ChallengeManager::DrawFromClass(int k, engine::Random& random, LevelItem& out) {
    auto& pool = LevelConfigMap[k];
    if (pool.empty()) return false;
    const int index = random.Range(0, static_cast<int>(pool.size()));
    out = std::move(pool[static_cast<std::size_t>(index)]);
    pool.erase(pool.begin() + index);
    // Counts every class 4 question, including those drawn by chance or spent in the fallback,
    // since the quota in CreateNextLevelData depends on it.
    if (k == 4) ++Ques4Index;
    return true;
}

void ChallengeManager::CreateNextLevelData(engine::Random& random) {
    // An empty catalogue has nothing to draw: keep what is shown rather than loop.
    const bool anyQuestion = std::any_of(ChallengeAsset.LevelList.begin(), ChallengeAsset.LevelList.end(),
                                         [](const LevelItem& item) { return item.Level >= 1 && item.Level <= 4; });
    // This check also guarantees that the loop below ends, because a refill then always puts at
    // least one question into a pool.
    if (!anyQuestion) {
        engine::LogWarning(kTag, "the challenge catalogue has no question to draw");
        return;
    }
    LevelItem question;
    for (;;) {
        const int q = ++QuesIndex;
        // Questions 9 and 10 of a round try class 4 first, unless two of that class have already
        // been drawn. With one drawn by question 8, question 9 brings the second and question 10
        // goes to the ordinary draw.
        if ((q % 9 == 0 || q % 10 == 0) && Ques4Index <= 1 && DrawFromClass(4, random, question)) break;
        const int r = random.Range(0, 99);
        // Turns the number into a class: 0 to 4 gives class 1, 5 to 44 class 2, 45 to 84 class 3
        // and anything higher class 4.
        const int k = r <= 4 ? 1 : r <= 44 ? 2 : r <= 84 ? 3 : 4;
        if (DrawFromClass(k, random, question)) break;
        // The chosen class is used up: one from every class that has any, in a random
        // order; the last drawn is shown and the others are spent.
        std::array<int, 4> order{1, 2, 3, 4};
        // A Fisher-Yates shuffle of the class order, so that no class is favoured as the last one
        // drawn, which is the one shown.
        for (int i = 3; i > 0; --i) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(random.Range(0, i + 1))]);
        bool drawn = false;
        // The draw stands before the or, so it runs for each class even after one has succeeded.
        // The other way round, the short circuit would stop after the first.
        for (int c : order) drawn = DrawFromClass(c, random, question) || drawn;
        if (drawn) break;
        // All four pools are empty, so the catalogue starts over and the loop draws again under
        // the next question number.
        ResetLevelData();
    }
    // Opens a new class 4 quota after each tenth question, so questions 18 and 20 can claim it
    // again.
    if (QuesIndex > 0 && QuesIndex % 10 == 0) Ques4Index = 0;
    CurrentLevelItem = std::move(question);
}

// Stops only at the int limit, so the hearts can exceed HEART_INIT, while CostHeart below stops at
// zero.
void ChallengeManager::AddHeart() { SetCurrentHeart(SaturatingAdd(GetCurrentHeart(), 1)); }
void ChallengeManager::CostHeart() { SetCurrentHeart(std::max(GetCurrentHeart() - 1, 0)); }

// --- Rankings ---

ChallengeRankPlayer& ChallengeManager::GetMinePlayer() {
    // The entry is created once, but nick and avatar are read again on each call, so a profile
    // change shows up in the next ranking. Without a stored nick the player is called You.
    if (!m_minePlayer) {
        m_minePlayer.emplace();
        m_minePlayer->IsMe = true;
    }
    m_minePlayer->Nick = Store().GetString(kNickName, "You");
    m_minePlayer->AvatarID = Store().GetInt(kAvatarId, 1);
    return *m_minePlayer;
}

// True when no rival has this nick. A player sharing a rival's nick would be taken for that rival
// wherever rankings match by name.
bool ChallengeManager::CheckNick(const std::string& nick) const {
    const auto same = [&nick](const ChallengeRankPlayer& p) { return p.Nick == nick; };
    return std::none_of(TenPlayers.begin(), TenPlayers.end(), same) &&
           std::none_of(OtherPlayers.begin(), OtherPlayers.end(), same);
}

// An unplayed slot reads as -1, and the added 0 hides it: first 300 and next -1 give 300, two
// unplayed slots give 0.
int ChallengeManager::BestOfDay() const { return std::max({GetCurrentFirst(), GetCurrentNext(), 0}); }

// Builds an unranked day with a fresh random score for each rival and the player's own entry at
// the end. Callers still have to rank and store it.
RankList ChallengeManager::NewDayList(int myScore, engine::Random& random) {
    RankList list;
    for (const RankList* pool : {&TenPlayers, &OtherPlayers}) {
        for (const ChallengeRankPlayer& rival : *pool) {
            ChallengeRankPlayer entry;
            entry.Nick = rival.Nick;
            entry.AvatarID = rival.AvatarID;
            entry.Role = rival.Role;
            entry.Score = DrawDayScore(rival.Role, random);
            list.push_back(entry);
        }
    }
    ChallengeRankPlayer& mine = GetMinePlayer();
    ChallengeRankPlayer own;
    own.Nick = mine.Nick;
    own.AvatarID = mine.AvatarID;
    own.IsMe = true;
    own.Score = std::max(myScore, 0);
    list.push_back(own);
    return list;
}

// Keeps the higher score for each nick, so a rival with 150 after round one and a fresh 120 stays
// at 150. Stored entries without a match in the fresh list are dropped.
RankList ChallengeManager::MergedWithStoredDay(RankList fresh) const {
    RankList stored = ReadList(kDayRank);
    if (stored.empty()) return fresh;
    for (ChallengeRankPlayer& entry : fresh) {
        const auto match = std::find_if(stored.begin(), stored.end(),
                                        [&entry](const ChallengeRankPlayer& p) { return p.Nick == entry.Nick; });
        if (match == stored.end()) continue;
        entry.Score = std::max(entry.Score, match->Score);
        stored.erase(match);  // each stored entry matches once
    }
    return fresh;
}

RankList ChallengeManager::GetTodayRank(engine::Random& random) {
    if (IsOverWithRoundOne(status)) {
        // A set flag alone is not enough: if the stored list is empty or unreadable, the ranking
        // is drawn again.
        if (ReadInt(kDayRankFirstFlag, 0) == 1) {
            if (auto stored = RankListFromJson(ReadString(kDayRank)); stored && !stored->empty()) return *stored;
        }
        const int first = GetCurrentFirst();
        RankList list = NewDayList(first == -1 ? 0 : first, random);
        RankingPass(list, GetMinePlayer(), random);
        // The list is written before its flag, so the flag never announces a list that has not
        // been stored yet.
        WriteList(kDayRank, list);
        WriteInt(kDayRankFirstFlag, 1);
        return list;
    }
    if (status == ChallengeStatus::NEXT_DONE) {
        if (ReadInt(kDayRankNextFlag, 0) == 1) {
            if (auto stored = RankListFromJson(ReadString(kDayRank)); stored && !stored->empty()) return *stored;
        }
        // The evening list is a new draw merged with the one from round one, so nobody's score
        // drops between the two rankings.
        RankList list = MergedWithStoredDay(NewDayList(BestOfDay(), random));
        RankingPass(list, GetMinePlayer(), random);
        WriteList(kDayRank, list);
        WriteInt(kDayRankNextFlag, 1);
        return list;
    }
    // Before round one has closed there is nothing to rank, and the caller gets an empty list.
    return {};
}

RankList ChallengeManager::GetTodayRank() { return GetTodayRank(engine::Engine::Instance().GetRandom()); }

// Carries a profile change into the stored rankings. The new nick must already be in the store,
// because GetMinePlayer reads it there, while the old one is needed to find the entry.
void ChallengeManager::ResetMinePlayer(const std::string& oldNick) {
    const ChallengeRankPlayer& mine = GetMinePlayer();
    for (const char* key : {kDayRank, kWeekRank, kWeekDayRankNext, kWeekDayRankFirst}) {
        auto list = RankListFromJson(ReadString(key));
        if (!list || list->empty()) continue;
        const auto it = std::find_if(list->begin(), list->end(),
                                     [&oldNick](const ChallengeRankPlayer& p) { return p.Nick == oldNick; });
        if (it != list->end()) {
            it->Nick = mine.Nick;
            it->AvatarID = mine.AvatarID;
        }
        WriteList(key, *list);
    }
}

// --- The week ---

RankList ChallengeManager::CreateNewWeekRankPlayers() {
    // The scores keep their default, since the days are added later. The player's entry goes last,
    // and CreateWeekRank relies on that when it uses back().
    RankList list;
    for (const RankList* pool : {&TenPlayers, &OtherPlayers}) {
        for (const ChallengeRankPlayer& rival : *pool) {
            ChallengeRankPlayer entry;
            entry.Nick = rival.Nick;
            entry.AvatarID = rival.AvatarID;
            entry.Role = rival.Role;
            list.push_back(entry);
        }
    }
    const ChallengeRankPlayer& mine = GetMinePlayer();
    ChallengeRankPlayer own;
    own.Nick = mine.Nick;
    own.AvatarID = mine.AvatarID;
    own.IsMe = true;
    list.push_back(own);
    return list;
}

void ChallengeManager::FinishWeek(RankList& week, engine::Random& random) {
    RankingPass(week, GetMinePlayer(), random);
    WriteList(kWeekRank, week);
}

void ChallengeManager::CreateNewWeekRank(engine::TimePoint now, engine::Random& random) {
    WriteString(kWeekRank, "");
    RankList week = CreateNewWeekRankPlayers();
    // The days before today are drawn so that the rivals have a past in a week joined late:
    // Thursday gives 4 and draws three days, Monday gives 1 and draws none.
    const int n = MondayBasedWeekday(CalendarDay::Of(now));
    if (n > 1) {
        for (int day = 1; day < n; ++day) DrawDay(week, random);
        RankingPass(week, GetMinePlayer(), random);
    }
    WriteList(kWeekRank, week);
}

RankList ChallengeManager::WeekSnapshot(const char* listKey, const char* flagKey, engine::Random& random) {
    // The first call in a phase fixes the result, and later calls only read it back.
    if (ReadInt(flagKey, 0) == 1) return ReadList(listKey);
    RankList week = ReadList(kWeekRank);
    if (week.empty()) week = CreateNewWeekRankPlayers();
    // Adds the day as it is stored now: a week score of 500 and a day score of 120 become 720 only
    // if nothing else was added, so here they make 620. Without a day list the snapshot holds the
    // week alone and stays that way for the phase.
    if (auto day = RankListFromJson(ReadString(kDayRank))) {
        for (ChallengeRankPlayer& entry : week) {
            const auto match = std::find_if(day->begin(), day->end(),
                                            [&entry](const ChallengeRankPlayer& p) { return p.Nick == entry.Nick; });
            if (match != day->end()) entry.Score = SaturatingAdd(entry.Score, match->Score);
        }
    }
    RankingPass(week, GetMinePlayer(), random);
    // Goes to the snapshot's key and not to kWeekRank, so the evening snapshot starts from the
    // same base and replaces the day's first score instead of adding to it.
    WriteList(listKey, week);
    WriteInt(flagKey, 1);
    return week;
}

RankList ChallengeManager::GetWeekRank(engine::TimePoint now, engine::Random& random) {
    const CalendarDay today = CalendarDay::Of(now);
    const ChallengeStatus phase = ChallengeStatusAt(now);
    const bool afterRoundOne = IsOverWithRoundOne(phase) || phase == ChallengeStatus::NEXT_DONE;
    // On Monday last week's list stays up until round one has closed, and then it is dropped. The
    // stored flag makes this happen once, or each later call would wipe the new week.
    if (today.Weekday() == 1 && afterRoundOne && ReadInt(kWeekRankReset, 0) == 0) {
        WriteString(kWeekRank, "");
        WriteInt(kWeekRankReset, 1);
    }
    RankList week = ReadList(kWeekRank);
    if (week.empty()) {
        week = CreateNewWeekRankPlayers();
        WriteList(kWeekRank, week);
    }
    if (IsOverWithRoundOne(phase)) return WeekSnapshot(kWeekDayRankFirst, kWeekDayRankFirstFlag, random);
    if (phase == ChallengeStatus::NEXT_DONE) return WeekSnapshot(kWeekDayRankNext, kWeekDayRankNextFlag, random);
    // While the day has no ranking yet, the week is shown without it.
    return week;
}

RankList ChallengeManager::GetWeekRank() {
    engine::Engine& e = engine::Engine::Instance();
    return GetWeekRank(e.Clock().Now(), e.GetRandom());
}

// Adds the last day to the week if it was ranked at all and returns whether it did. FillDays uses
// the answer to avoid counting that day twice.
bool ChallengeManager::FoldLastDay(int best, engine::Random& random) {
    // The evening snapshot already holds the week plus the whole last day, so it simply becomes
    // the new base.
    if (const std::string next = ReadString(kWeekDayRankNext); !next.empty()) {
        WriteString(kWeekRank, next);
        WriteString(kWeekDayRankNext, "");
        return true;
    }
    // No snapshot means the last day was never added, and the caller has to make it up.
    if (ReadString(kWeekDayRankFirst).empty()) return false;
    // Round 1 of the last day was ranked and the evening was not: finish that day as
    // the evening ranking would have, then add it to the week.
    const RankList day = MergedWithStoredDay(NewDayList(best, random));
    RankList week = ReadList(kWeekRank);
    if (week.empty()) week = CreateNewWeekRankPlayers();
    for (ChallengeRankPlayer& entry : week) {
        const auto match = std::find_if(day.begin(), day.end(),
                                        [&entry](const ChallengeRankPlayer& p) { return p.Nick == entry.Nick; });
        if (match != day.end()) entry.Score = SaturatingAdd(entry.Score, match->Score);
    }
    FinishWeek(week, random);
    return true;
}

// Makes up the days from through to, both included, with one DrawDay for each. A missing week list
// is left alone.
void ChallengeManager::FillDays(int from, int to, bool folded, int best, engine::Random& random) {
    RankList week = ReadList(kWeekRank);
    if (week.empty()) return;
    for (int day = from; day <= to; ++day) DrawDay(week, random);
    // The player's best of the last day is added only if FoldLastDay has not already brought it in
    // with the snapshot.
    if (!folded && best >= 1) {
        const std::string nick = GetMinePlayer().Nick;
        const auto mine =
            std::find_if(week.begin(), week.end(), [&nick](const ChallengeRankPlayer& p) { return p.Nick == nick; });
        if (mine != week.end()) mine->Score = SaturatingAdd(mine->Score, best);
    }
    FinishWeek(week, random);
}

void ChallengeManager::CreateWeekRank(const CalendarDay& lastDay, engine::TimePoint now, engine::Random& random) {
    const CalendarDay today = CalendarDay::Of(now);
    const int d = DaysBetween(lastDay, today);
    const int dL = lastDay.Weekday();
    const int dT = today.Weekday();
    const int best = BestOfDay();
    // The first day still to be made up. With Wednesday, 3, as the last day, it is 4 when that day
    // was folded and 3 when it was not. Sunday counts as 0 and is raised to 1.
    const auto startDay = [dL](bool folded) { return std::max(folded ? dL + 1 : dL, 1); };
    const ChallengeStatus phase = ChallengeStatusAt(now);

    if (dT == 1) {  // Monday
        // Round one is already over, so last week's result is no longer shown. The set flag tells
        // GetWeekRank that the list has been cleared.
        if (IsOverWithRoundOne(phase) || phase == ChallengeStatus::NEXT_DONE) {
            WriteString(kWeekRank, "");
            WriteInt(kWeekRankReset, 1);
            return;
        }
        // Lets GetWeekRank drop last week's list later today, once round one has closed.
        WriteInt(kWeekRankReset, 0);
        if (d > 7) {
            CreateNewWeekRank(now, random);
            return;
        }
        if (d == 7) {
            // The last visit was the Monday before, so last week is rebuilt from six drawn days
            // plus the player's best from that Monday.
            RankList week = CreateNewWeekRankPlayers();
            for (int day = 0; day < 6; ++day) DrawDay(week, random);
            // Here back() is still the player's entry, because the ranking pass runs only
            // afterwards, in FinishWeek.
            if (best >= 1) week.back().Score = SaturatingAdd(week.back().Score, best);
            FinishWeek(week, random);
            return;
        }
        if (d == 1) return;  // the last reset was yesterday, Sunday
        const bool folded = FoldLastDay(best, random);
        const int s = startDay(folded);
        // Makes up last week through Saturday. With Thursday as the last day, that is 4 to 6 when
        // it was not folded and 5 to 6 when it was.
        if (s <= 6) FillDays(s, 6, folded, best, random);
        return;
    }
    if (dT == 0) {  // Sunday
        // Seven days or more reach back to last Sunday or earlier, so nothing stored belongs to
        // this week.
        if (d >= 7) {
            CreateNewWeekRank(now, random);
            return;
        }
        const bool folded = FoldLastDay(best, random);
        const int s = startDay(folded);
        // If Saturday was the last day and was folded, the start is 7 and nothing is left to fill.
        if (s <= 6) FillDays(s, 6, folded, best, random);
        return;
    }
    // Tuesday to Saturday.
    if (d >= 7 || dL >= dT) {
        // The last visit was in an earlier week, as with Friday, 5, before a Tuesday, 2. The week
        // starts over with the days before today drawn, which on a Tuesday is Monday alone.
        WriteString(kWeekRank, "");
        RankList week = CreateNewWeekRankPlayers();
        for (int day = 1; day < dT; ++day) DrawDay(week, random);
        FinishWeek(week, random);
        return;
    }
    bool folded = FoldLastDay(best, random);
    if (!folded && (dL == 1 || dL == 0)) {
        // What the week list holds still belongs to the week before.
        WriteList(kWeekRank, CreateNewWeekRankPlayers());
    }
    const int s = startDay(folded);
    // Today itself is left out, because its scores come from today's own ranking. From Wednesday
    // to Friday this fills 3 and 4, or only 4 when Wednesday was folded.
    if (s < dT) FillDays(s, dT - 1, folded, best, random);
}

// --- Stored properties ---

int ChallengeManager::GetCurrentHeart() const { return ReadInt(kCurrentHeart, HEART_INIT); }
// The hearts, the day's two totals, the reset date and the two reward marks are also sent to the
// cloud. The prompt counts and the round's own counters stay in the local store.
void ChallengeManager::SetCurrentHeart(int value) { WriteInt(kCurrentHeart, value, true); }
int ChallengeManager::GetPromptFree() const { return ReadInt(kPromptFree, PROMPT_FREE_INIT); }
void ChallengeManager::SetPromptFree(int value) { WriteInt(kPromptFree, value); }
int ChallengeManager::GetPromptCount() const { return ReadInt(kPromptCount, PROMPT_COUNT_INIT); }
void ChallengeManager::SetPromptCount(int value) { WriteInt(kPromptCount, value); }
// The fallback of -1 tells a slot without any score from one that ended at zero. Code that adds or
// ranks these values has to allow for it, as BestOfDay does.
int ChallengeManager::GetCurrentFirst() const { return ReadInt(kCurrentFirst, -1); }
void ChallengeManager::SetCurrentFirst(int value) { WriteInt(kCurrentFirst, value, true); }
int ChallengeManager::GetCurrentNext() const { return ReadInt(kCurrentNext, -1); }
void ChallengeManager::SetCurrentNext(int value) { WriteInt(kCurrentNext, value, true); }
int ChallengeManager::GetCurrentScore() const { return ReadInt(kCurrentScore, 0); }
void ChallengeManager::SetCurrentScore(int value) { WriteInt(kCurrentScore, value); }
int ChallengeManager::GetCurrentRight() const { return ReadInt(kCurrentRight, 0); }
void ChallengeManager::SetCurrentRight(int value) { WriteInt(kCurrentRight, value); }
int ChallengeManager::GetCurrentWrong() const { return ReadInt(kCurrentWrong, 0); }
void ChallengeManager::SetCurrentWrong(int value) { WriteInt(kCurrentWrong, value); }
std::string ChallengeManager::GetResetCycle() const { return ReadString(kResetCycle); }
void ChallengeManager::SetResetCycle(const std::string& value) { WriteString(kResetCycle, value, true); }
int ChallengeManager::GetDayRankGot() const { return ReadInt(kDayRankGot, 0); }
void ChallengeManager::SetDayRankGot(int value) { WriteInt(kDayRankGot, value, true); }
int ChallengeManager::GetWeekRankGot() const { return ReadInt(kWeekRankGot, 0); }
void ChallengeManager::SetWeekRankGot(int value) { WriteInt(kWeekRankGot, value, true); }

}  // namespace reel
