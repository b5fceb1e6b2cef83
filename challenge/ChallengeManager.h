#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "challenge/ChallengeTypes.h"
#include "core/CalendarDay.h"
#include "core/GameTypes.h"
#include "core/LevelConfig.h"
#include "engine/base/Clock.h"
#include "engine/ui/Node.h"

namespace engine {
class Random;
}

namespace reel {

// The rival names of a language ("config/<NamesData>.json").
struct NameConfig {
    std::vector<std::string> BoyNameList;
    std::vector<std::string> GirlNameList;

    // Nothing (logged) when the file is missing or not of that shape; entries that are
    // not strings are skipped.
    static std::optional<NameConfig> Load(const std::filesystem::path& file);
};

// The challenge's rules and stored state for the whole run: the phase of the day, the
// once-a-day reset, hearts and prompts, the round scores, the thirty generated rivals
// and the daily and weekly rankings. It draws nothing on screen. Every rule that reads
// the clock or draws a number takes them as arguments, so tests can pin both; the
// overloads without them use the engine's.
class ChallengeManager : public engine::Node {
public:
    static ChallengeManager* instance;

    static constexpr int HEART_INIT = 3;
    static constexpr int PROMPT_FREE_INIT = 2;
    static constexpr int PROMPT_COUNT_INIT = 2;
    static constexpr int PROMPT_COST_INIT = 150;
    static constexpr int COUNTDOWN_INIT = 180;
    static constexpr int SCORE_INIT = 5;

    // The long-lived instance (made once; later calls return it).
    static ChallengeManager* Create();

    ChallengeManager();
    ~ChallengeManager() override;
    const char* TypeName() const override { return "ChallengeManager"; }

    // Fills the reward tables and the rival pools (made once per installation, then
    // read back from the store). `names` are the language's rival names.
    void Init(const NameConfig& names, engine::Random& random);
    // Init with the language in force; does nothing unless that language has the
    // challenge. Returns whether the manager is prepared.
    bool Init();
    bool IsInited() const { return m_inited; }

    // --- The day ---
    void CheckStatus(engine::TimePoint now);
    void CheckStatus();
    // The once-a-day reset when a new calendar day has begun; always ends with Mode None.
    void CheckReset(engine::TimePoint now, engine::Random& random);
    void CheckReset();

    // --- A round ---
    // Starts a round of `mode`: counters cleared, two prompts, the question pools
    // rebuilt and the first question drawn. PlayGame also loads the play scene.
    void StartRound(ChallengeMode mode, engine::Random& random);
    void PlayGame(int mode);
    // The seconds a round starting its countdown at `now` gets: 180, or what is left
    // of the open window when that is less; never negative.
    int RoundSeconds(engine::TimePoint now) const;
    // A right answer (or a prompt) scores and draws the next question; a wrong one
    // costs a heart and draws the next question.
    void WhenRight(engine::Random& random);
    void WhenRight();
    void WhenFail(engine::Random& random);
    void WhenFail();
    // The round's result leads home, where the lobby opens again.
    void BackToStart();
    void AddHeart();
    void CostHeart();

    // --- Rankings ---
    ChallengeRankPlayer& GetMinePlayer();
    // False when the name is one of the generated rivals' (exact match).
    bool CheckNick(const std::string& nick) const;
    // Today's ranking for the phase last computed; empty before round 1 is over and on
    // Sunday. Fixed for the rest of its period once built.
    RankList GetTodayRank(engine::Random& random);
    RankList GetTodayRank();
    // After a nickname or avatar change: renames the player's entry in every stored list.
    void ResetMinePlayer(const std::string& oldNick);
    void CreateRandomPlayers(engine::Random& random);

    // The week: a fresh 31-entry list of zero scores.
    RankList CreateNewWeekRankPlayers();
    // Restarts the week, drawing the days of this week before today.
    void CreateNewWeekRank(engine::TimePoint now, engine::Random& random);
    // The roll-up at the daily reset; lastDay is the date of the previous reset.
    void CreateWeekRank(const CalendarDay& lastDay, engine::TimePoint now, engine::Random& random);
    // The week ranking to show now (the running total plus today while it lasts).
    RankList GetWeekRank(engine::TimePoint now, engine::Random& random);
    RankList GetWeekRank();

    // --- Questions ---
    // The class pools rebuilt from the catalogue (the record's Level is its class 1..4).
    void ResetLevelData();
    // Draws the next question into CurrentLevelItem: every ninth and tenth question from
    // class 4 while fewer than two came up in the block of ten, else a class by weight;
    // an empty class falls back to the others, and empty pools are rebuilt.
    void CreateNextLevelData(engine::Random& random);
    const LevelItem& GetLevelData() const { return CurrentLevelItem; }

    // --- State ---
    LevelConfig ChallengeAsset;
    std::map<int, std::vector<LevelItem>> LevelConfigMap;
    int QuesIndex = 0;
    int Ques4Index = 0;
    LevelItem CurrentLevelItem;
    ChallengeStatus status = ChallengeStatus::START;
    ChallengeMode Mode = ChallengeMode::None;
    bool ChallengeToStart = false;
    std::map<int, std::vector<TaskRewardItem>> BoxGiftMap;  // boxes 1..3: Time, Diamond, Hint
    TaskRewardItem BaseWeekRewardItem;                      // ranks 4 to 10 of the week
    std::vector<TaskRewardItem> DayRankRewardItems;         // daily ranks 1, 2, 3, 4-10
    RankList TenPlayers;
    RankList OtherPlayers;
    std::vector<std::string> NameList;

    // --- Stored properties (key, default) ---
    int GetCurrentHeart() const;  // "CE_CurrentHeart", 3, cloud
    void SetCurrentHeart(int value);
    int GetPromptFree() const;  // "CE_PromptFree", 2
    void SetPromptFree(int value);
    int GetPromptCount() const;  // "CE_PromptCount", 2
    void SetPromptCount(int value);
    int GetCurrentFirst() const;  // "CE_CurrentFirst", -1, cloud
    void SetCurrentFirst(int value);
    int GetCurrentNext() const;  // "CE_CurrentNext", -1, cloud
    void SetCurrentNext(int value);
    int GetCurrentScore() const;  // "CE_CurrentScore", 0
    void SetCurrentScore(int value);
    int GetCurrentRight() const;  // "CE_CurrentRight", 0
    void SetCurrentRight(int value);
    int GetCurrentWrong() const;  // "CE_CurrentWrong", 0
    void SetCurrentWrong(int value);
    std::string GetResetCycle() const;  // "CE_ResetCycle", "", cloud
    void SetResetCycle(const std::string& value);
    int GetDayRankGot() const;  // "CE_DayRankGot", 0, cloud
    void SetDayRankGot(int value);
    int GetWeekRankGot() const;  // "CE_WeekRankGot", 0, cloud
    void SetWeekRankGot(int value);

private:
    // The best of the day's two rounds, 0 when neither scored.
    int BestOfDay() const;
    // A new list for today: drawn scores for the rivals, `myScore` for the player.
    RankList NewDayList(int myScore, engine::Random& random);
    // The new list with each contestant's better score against the stored day list.
    RankList MergedWithStoredDay(RankList fresh) const;
    void CreateConstPlayers(engine::Random& random);
    ChallengeRankPlayer NewRival(int role, engine::Random& random);
    std::string TakeName(engine::Random& random);
    void FinishWeek(RankList& week, engine::Random& random);
    // Folds the last reset day into the week; whether it was folded.
    bool FoldLastDay(int best, engine::Random& random);
    void FillDays(int from, int to, bool folded, int best, engine::Random& random);
    RankList WeekSnapshot(const char* listKey, const char* flagKey, engine::Random& random);

    // Takes a random question of class k out of its pool; false when the pool is empty.
    bool DrawFromClass(int k, engine::Random& random, LevelItem& out);

    bool m_inited = false;
    std::optional<ChallengeRankPlayer> m_minePlayer;
};

}  // namespace reel
