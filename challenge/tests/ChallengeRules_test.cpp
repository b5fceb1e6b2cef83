// The challenge's day, its rivals and its rankings, with the clock and the random
// numbers pinned.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeSchedule.h"
#include "challenge/RankingRules.h"
#include "core/tests/CoreTestSupport.h"
#include "engine/base/Random.h"

namespace reel {
namespace {

using namespace std::chrono_literals;
using testing::EngineFixture;

// A string that doesn't parse fails the test with its text but doesn't stop it: the epoch is
// returned, so the remaining cases still run.
engine::TimePoint At(const char* local) {
    const auto t = engine::ParseLocalIso(local);
    EXPECT_TRUE(t) << local;
    return t.value_or(engine::TimePoint{});
}

// 2026-12-21 is a Monday, 2026-12-27 a Sunday.
struct PhaseCase {
    const char* local;
    // Added to the parsed time, so a case can fall between two whole seconds.
    std::chrono::milliseconds extra;
    ChallengeStatus phase;
};

// Most boundaries are held by a pair of cases, the last second of one phase and the first of the
// next. The half-second case shows that the time left is cut to whole seconds: at 06:59:59.5 there
// are 3600.5 seconds to 08:00, counted as 3600, so FIRST_WILL has begun, while 3601 still gives
// START.
TEST(ChallengeSchedule, PhaseOfTheDayAtEachBoundary) {
    const PhaseCase cases[] = {
        {"2026-12-22T00:00:00", 0ms, ChallengeStatus::START},
        {"2026-12-22T06:59:59", 0ms, ChallengeStatus::START},  // 3601 whole seconds to 08:00
        {"2026-12-22T06:59:59", 500ms, ChallengeStatus::FIRST_WILL},
        {"2026-12-22T07:00:00", 0ms, ChallengeStatus::FIRST_WILL},
        {"2026-12-22T07:59:59", 0ms, ChallengeStatus::FIRST_WILL},
        {"2026-12-22T08:00:00", 0ms, ChallengeStatus::FIRST_ING},
        {"2026-12-22T11:29:59", 0ms, ChallengeStatus::FIRST_ING},
        {"2026-12-22T11:30:00", 0ms, ChallengeStatus::FIRST_DONE},
        {"2026-12-22T18:59:59", 0ms, ChallengeStatus::FIRST_DONE},
        {"2026-12-22T19:00:00", 0ms, ChallengeStatus::NEXT_WILL},
        {"2026-12-22T19:59:59", 0ms, ChallengeStatus::NEXT_WILL},
        {"2026-12-22T20:00:00", 0ms, ChallengeStatus::NEXT_ING},
        {"2026-12-22T23:29:59", 0ms, ChallengeStatus::NEXT_ING},
        {"2026-12-22T23:30:00", 0ms, ChallengeStatus::NEXT_DONE},
        {"2026-12-22T23:59:59", 0ms, ChallengeStatus::NEXT_DONE},
        {"2026-12-21T09:00:00", 0ms, ChallengeStatus::FIRST_ING},  // Monday
        {"2026-12-26T21:00:00", 0ms, ChallengeStatus::NEXT_ING},   // Saturday
        {"2026-12-27T00:00:00", 0ms, ChallengeStatus::WEEK_DAY},   // Sunday, all day
        {"2026-12-27T09:00:00", 0ms, ChallengeStatus::WEEK_DAY},
        {"2026-12-27T23:59:59", 0ms, ChallengeStatus::WEEK_DAY},
    };
    for (const PhaseCase& c : cases)
        EXPECT_EQ(ChallengeStatusAt(At(c.local) + c.extra), c.phase) << c.local << " +" << c.extra.count() << "ms";
}

// The last digit alone decides: 0 to 4 becomes 5 and 5 to 9 becomes 0 within the same ten.
// Multiples of five therefore move as well, 120 to 125 and 125 to 120, and 9 goes down to 0, not
// up to 10.
TEST(RankingRules, FixScoreRoundsToFives) {
    const std::pair<int, int> cases[] = {{0, 5},     {4, 5},     {5, 0},     {9, 0},     {10, 15},
                                         {120, 125}, {123, 125}, {125, 120}, {127, 120}, {222, 225}};
    for (auto [in, out] : cases) EXPECT_EQ(FixScore(in), out) << in;
}

// Role 1 draws from 120 to 225 and role 2 from 50 to 225, in steps of five. The fixed seed makes a
// failing draw come back on the next run.
TEST(RankingRules, DayScoresStayInTheirRoleRange) {
    engine::Random random(3);
    for (int i = 0; i < 2000; ++i) {
        const int steady = DrawDayScore(1, random);
        const int other = DrawDayScore(2, random);
        EXPECT_TRUE(steady >= 120 && steady <= 225 && steady % 5 == 0) << steady;
        EXPECT_TRUE(other >= 50 && other <= 225 && other % 5 == 0) << other;
    }
    // Role 0 is neither kind of rival and gets no points.
    EXPECT_EQ(DrawDayScore(0, random), 0);
}

// The further the player is behind the base, the worse the estimated place: 5 points short of 100
// gives 30 to 39, 40 short gives 601 to 799, and 81 or more gives 8000. A base of 0 also gives
// 8000, although the player is not behind it.
TEST(RankingRules, LastPlaceEstimateByHowCloseThePlayerCame) {
    struct Case {
        int base, mine, low, high;
    };
    const Case cases[] = {{100, 95, 30, 39},     {100, 94, 41, 59},   {100, 60, 601, 799}, {100, 50, 1001, 1499},
                          {100, 45, 1500, 2498}, {100, 40, 2500, 2500}, {100, 35, 3000, 3000}, {100, 20, 5000, 5000},
                          {100, 19, 8000, 8000}, {100, 0, 8000, 8000},  {0, 0, 8000, 8000}};
    engine::Random random(11);
    for (const Case& c : cases)
        for (int i = 0; i < 50; ++i) {
            // The place is drawn at random inside its band, so each case is tried fifty times.
            // Where low equals high, every draw must give that one number.
            const int rank = HandleMinePlayerRank(c.base, c.mine, random);
            EXPECT_TRUE(rank >= c.low && rank <= c.high) << c.mine << "/" << c.base << " gave " << rank;
        }
}

// Thirty rivals score 100 to 130 in steps of five, so each score is shared by at least four of
// them and the tie order gets tested. The player is appended last; a better place can only come
// from sorting.
RankList Roster(int playerScore) {
    RankList list;
    for (int i = 0; i < 30; ++i) {
        ChallengeRankPlayer p;
        p.Nick = "rival" + std::to_string(i);
        p.Role = i < 10 ? 1 : 2;
        p.Score = 100 + 5 * (i % 7);
        list.push_back(p);
    }
    ChallengeRankPlayer me;
    me.Nick = "Me";
    me.IsMe = true;
    me.Score = playerScore;
    list.push_back(me);
    return list;
}

TEST(RankingRules, PassNumbersSortsAndEstimatesTheLastPlayer) {
    engine::Random random(5);
    ChallengeRankPlayer mine;
    mine.Nick = "Me";

    // Equal scores: the player first, then steady rivals, then the others.
    RankList tie = Roster(130);
    // 130 is also the top rival score, held by four of them, so winning the tie puts the player in
    // first place. The pass sorts the list in place and copies the player's rank and score into
    // `mine`.
    RankingPass(tie, mine, random);
    for (std::size_t i = 0; i < tie.size(); ++i) EXPECT_EQ(tie[i].Rank, static_cast<int>(i) + 1);
    const auto at130 = std::find_if(tie.begin(), tie.end(), [](const auto& p) { return p.Score == 130; });
    EXPECT_EQ(at130->Nick, "Me");
    EXPECT_EQ(mine.Rank, at130->Rank);
    EXPECT_EQ(mine.Score, 130);
    for (std::size_t i = 1; i < tie.size(); ++i) {
        if (tie[i].Score == tie[i - 1].Score) {
            // Among equal scores the lower role number comes first.
            EXPECT_LE(tie[i - 1].Role, tie[i].Role);
        }
    }

    // Last of 31: the 30th entry scores 100, the player 60 → 601..799 in both places.
    RankList last = Roster(60);
    RankingPass(last, mine, random);
    EXPECT_EQ(last.back().Nick, "Me");
    EXPECT_GE(mine.Rank, 601);
    EXPECT_LE(mine.Rank, 799);
    // The list entry and `mine` must carry the same number, so the estimate may be drawn only once
    // per pass.
    EXPECT_EQ(last.back().Rank, mine.Rank);
    // Only the player's own place is estimated; the rival just above keeps the plain number 30.
    EXPECT_EQ(last[29].Rank, 30);

    // A list without the player keeps the stale rank and renumbers no rival.
    RankList others = Roster(0);
    // This works because Roster puts the player at the end and the list has not been sorted yet.
    others.pop_back();
    ChallengeRankPlayer second = mine;
    second.Rank = 31;
    RankingPass(others, second, random);
    EXPECT_EQ(second.Rank, 31);
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(others[i].Rank, static_cast<int>(i) + 1);
}

TEST(RankListJson, RoundTripsAndRefusesWhatIsNotAList) {
    RankList list = Roster(40);
    list[3].Rank = 9;
    // The parser returns an optional, and an empty one never equals a list, so a failed parse
    // fails here too.
    EXPECT_EQ(RankListFromJson(RankListToJson(list)), list);
    // Pins the field names and their order in the text. The round trip alone would still pass if a
    // field were renamed in both directions, yet lists already in the store would no longer be
    // read.
    EXPECT_NE(RankListToJson(list).find(R"({"Gender":0,"Nick":"rival0","AvatarID":0,"Rank":0,"Score":100,"IsMe":false,"Role":1})"),
              std::string::npos);
    // "{}" and "42" are valid JSON, so parsing alone is not enough: the top level has to be an
    // array.
    for (const char* bad : {"", "{}", "not json", "42"}) EXPECT_FALSE(RankListFromJson(bad)) << bad;
    // A record with missing fields is dropped by itself; the complete one beside it is kept.
    EXPECT_EQ(RankListFromJson(R"([{"Nick":"x"},{"Gender":0,"Nick":"y","AvatarID":1,"Rank":2,"Score":3,"IsMe":true,"Role":0}])")->size(), 1u);
}

class ChallengeManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the manager made next works on the engine's store.
        EngineFixture::SetUp();
        Make();
    }
    // A manager as a new run makes it: the state comes back from the store.
    void Make() {
        m_manager.reset();
        m_manager = std::make_unique<ChallengeManager>();
        // Forty names are enough for thirty rivals without invented ones. `m_random` is not seeded
        // again, so a manager that drew new rivals after a restart would very likely show
        // different ones.
        m_manager->Init(Names(40), m_random);
    }
    static NameConfig Names(int count) {
        NameConfig names;
        // Even numbers go to the boys and odd ones to the girls, so no name is in both lists.
        for (int i = 0; i < count; ++i) (i % 2 ? names.GirlNameList : names.BoyNameList).push_back("name" + std::to_string(i));
        return names;
    }
    ChallengeManager& M() { return *m_manager; }
    // Both calls get the same pinned time, the phase first and then the daily reset, so the real
    // clock plays no part.
    void Refresh(const char* local) {
        M().CheckStatus(At(local));
        M().CheckReset(At(local), m_random);
    }
    // A missing or unreadable list comes back empty. A test that loops over the result should
    // check its size first, or the loop passes without checking anything.
    RankList Stored(const char* key) { return RankListFromJson(Engine().Store().GetString(key, "")).value_or(RankList{}); }
    // Gives -1 for a name that is not in the list, which can't be mistaken for a real score of 0.
    int ScoreOf(const RankList& list, const std::string& nick) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.Nick == nick; });
        return it == list.end() ? -1 : it->Score;
    }
    // Plays a round as the lobby and the play screen do: marker to 0, then answers.
    void PlayRound(ChallengeMode mode, int right) {
        // A new day leaves the round at -1, meaning not played; 0 marks it as started before any
        // points are added. Each right answer is worth 5, so two of them leave 10.
        if (mode == ChallengeMode::First) M().SetCurrentFirst(0);
        else M().SetCurrentNext(0);
        // The mode must be set before the answers, as WhenRight takes no round and has to know
        // which one gets the points.
        M().Mode = mode;
        for (int i = 0; i < right; ++i) M().WhenRight();
        M().Mode = ChallengeMode::None;
    }

    engine::Random m_random{17};
    std::unique_ptr<ChallengeManager> m_manager;
};

TEST_F(ChallengeManagerTest, ThirtyDistinctRivalsMadeOnceAndKept) {
    EXPECT_EQ(M().TenPlayers.size(), 10u);
    EXPECT_EQ(M().OtherPlayers.size(), 20u);
    std::set<std::string> names;
    for (const auto* pool : {&M().TenPlayers, &M().OtherPlayers})
        for (const auto& p : *pool) {
            names.insert(p.Nick);
            EXPECT_TRUE(p.AvatarID >= 1 && p.AvatarID <= 11);
            EXPECT_EQ(p.Role, pool == &M().TenPlayers ? 1 : 2);
        }
    // The set drops duplicates, so thirty names in it mean thirty different rivals.
    EXPECT_EQ(names.size(), 30u);
    const RankList ten = M().TenPlayers, other = M().OtherPlayers;
    Make();  // a restart reads them back, drawing nothing
    EXPECT_EQ(M().TenPlayers, ten);
    EXPECT_EQ(M().OtherPlayers, other);
    EXPECT_FALSE(M().CheckNick(ten[0].Nick));
    EXPECT_TRUE(M().CheckNick("SomebodyElse"));

    // A language with too few names still gets thirty distinct rivals.
    Engine().Store().DeleteAll();
    // The store was emptied first; otherwise Init would read the thirty saved rivals back and
    // never touch the short name list.
    m_manager = std::make_unique<ChallengeManager>();
    // Twelve names cover twelve rivals at most, so at least eighteen need a name that is not in
    // the lists.
    m_manager->Init(Names(12), m_random);
    names.clear();
    for (const auto* pool : {&M().TenPlayers, &M().OtherPlayers})
        for (const auto& p : *pool) names.insert(p.Nick);
    EXPECT_EQ(names.size(), 30u);
}

TEST_F(ChallengeManagerTest, DailyResetOncePerCalendarDayAndNotOnAClockMovedBack) {
    Refresh("2026-12-22T09:00:00");  // first use ever: today stored, defaults kept
    EXPECT_EQ(M().GetResetCycle(), "2026-12-22T00:00:00");
    EXPECT_EQ(M().GetCurrentHeart(), 3);
    EXPECT_FALSE(Stored("CE_WeekRank").empty());

    M().SetCurrentHeart(7);
    M().SetPromptFree(0);
    PlayRound(ChallengeMode::First, 2);
    // PlayRound has set the mode back to None. It is set again here so that the check after the
    // refresh proves the refresh cleared it.
    M().Mode = ChallengeMode::First;
    Refresh("2026-12-22T21:00:00");  // same day: nothing resets, the round mode ends
    EXPECT_EQ(M().GetCurrentHeart(), 7);
    EXPECT_EQ(M().GetCurrentFirst(), 10);
    EXPECT_EQ(M().Mode, ChallengeMode::None);

    // Three hours and five seconds after the last refresh: the date counts, not 24 hours gone by.
    Refresh("2026-12-23T00:00:05");  // next day
    EXPECT_EQ(M().GetCurrentHeart(), 3);
    EXPECT_EQ(M().GetPromptFree(), 2);
    EXPECT_EQ(M().GetCurrentFirst(), -1);

    // One heart differs from the daily three, so an unwanted second reset would show.
    M().SetCurrentHeart(1);
    // An earlier day must not replace the stored one. If the 22nd were saved here, the next
    // refresh would take the 23rd for a new day and refill the hearts.
    Refresh("2026-12-22T23:00:00");  // the clock set back to yesterday
    Refresh("2026-12-23T10:00:00");  // and forward again to the same day
    EXPECT_EQ(M().GetCurrentHeart(), 1) << "a clock moved back and forth grants no second reset";
    EXPECT_EQ(M().GetResetCycle(), "2026-12-23T00:00:00");

    Engine().Store().SetString("CE_ResetCycle", "garbage");
    Refresh("2026-12-23T11:00:00");
    EXPECT_EQ(M().GetResetCycle(), "2026-12-23T00:00:00") << "an unreadable date starts a new day";
    EXPECT_EQ(M().GetCurrentHeart(), 3);
}

TEST_F(ChallengeManagerTest, RoundScoresAndHearts) {
    Refresh("2026-12-22T08:05:00");
    PlayRound(ChallengeMode::First, 3);
    EXPECT_EQ(M().GetCurrentFirst(), 15);
    EXPECT_EQ(M().GetCurrentScore(), 15);
    EXPECT_EQ(M().GetCurrentRight(), 3);
    // Five misses against three hearts: the hearts stop at 0 after the third, while the count of
    // wrong answers goes on to 5.
    for (int i = 0; i < 5; ++i) M().WhenFail();
    EXPECT_EQ(M().GetCurrentHeart(), 0) << "hearts never go below zero";
    EXPECT_EQ(M().GetCurrentWrong(), 5);
    Make();
    EXPECT_EQ(M().GetCurrentFirst(), 15) << "scores survive a restart";
    EXPECT_EQ(M().GetCurrentHeart(), 0);
}

TEST_F(ChallengeManagerTest, TodaysRankingFixedForItsPeriodAndTheBetterRoundCounts) {
    Refresh("2026-12-22T10:00:00");
    EXPECT_TRUE(M().GetTodayRank(m_random).empty()) << "no ranking while round 1 is open";
    PlayRound(ChallengeMode::First, 8);  // 40 points

    Refresh("2026-12-22T12:00:00");
    const RankList noon = M().GetTodayRank(m_random);
    ASSERT_EQ(noon.size(), 31u);
    // The random sequence moves on between calls, so a second draw would almost surely differ.
    // Equal lists mean the first one was kept.
    EXPECT_EQ(M().GetTodayRank(m_random), noon) << "the same list for the rest of the period";
    EXPECT_EQ(ScoreOf(noon, "You"), 40);

    Refresh("2026-12-22T23:45:00");  // round 2 skipped
    const RankList night = M().GetTodayRank(m_random);
    // The player's day score is the better of the two rounds, so skipping round 2 leaves the 40
    // points untouched.
    EXPECT_EQ(ScoreOf(night, "You"), 40);
    for (const auto& p : noon) {
        if (!p.IsMe) {
            EXPECT_GE(ScoreOf(night, p.Nick), p.Score) << "each rival keeps the better round";
        }
    }
}

TEST_F(ChallengeManagerTest, ANicknameChangeCarriesIntoTheStoredLists) {
    Refresh("2026-12-22T12:00:00");
    // Both lists have to exist before the name changes, or there would be no stored entry to carry
    // it into.
    M().GetTodayRank(m_random);
    M().GetWeekRank(At("2026-12-22T12:00:00"), m_random);
    Engine().Store().SetString("CurrentNickName", "Popcorn");
    Engine().Store().SetInt("CurrentAmAvatorID", 9);
    // Called after the new name and avatar are in the store; the argument is the name the lists
    // still hold.
    M().ResetMinePlayer("You");
    for (const char* key : {"CE_DayRank", "CE_WeekDayRankFirst"}) {
        const RankList list = Stored(key);
        // The old name must be gone, which shows that the entry was changed and not joined by a
        // second one.
        EXPECT_EQ(ScoreOf(list, "You"), -1) << key;
        const auto me = std::find_if(list.begin(), list.end(), [](const auto& p) { return p.IsMe; });
        ASSERT_NE(me, list.end()) << key;
        EXPECT_EQ(me->Nick, "Popcorn");
        EXPECT_EQ(me->AvatarID, 9);
    }
}

TEST_F(ChallengeManagerTest, WeekFromAWednesdayInstallAndSkippedDays) {
    // First use on a Wednesday: Monday and Tuesday drawn for the rivals, 0 for the player.
    Refresh("2026-12-23T09:00:00");
    RankList week = Stored("CE_WeekRank");
    ASSERT_EQ(week.size(), 31u);
    for (const auto& p : week) {
        // Two days of draws: a steady rival gets at least 2 x 120 = 240, another at least 2 x 50 =
        // 100, and neither more than 2 x 225 = 450.
        const int low = p.IsMe ? 0 : p.Role == 1 ? 240 : 100;
        const int high = p.IsMe ? 0 : 450;
        EXPECT_TRUE(p.Score >= low && p.Score <= high) << p.Nick << " " << p.Score;
    }
    // Wednesday played (30 points), no rank tab opened; back on Friday: Wednesday and
    // Thursday drawn for the rivals, the player's Wednesday added once.
    PlayRound(ChallengeMode::First, 6);
    // Taken before the gap is filled, so the difference for each rival is exactly what Wednesday
    // and Thursday added. Friday is still open at 09:00 and adds nothing.
    const RankList before = Stored("CE_WeekRank");
    Refresh("2026-12-25T09:00:00");
    week = Stored("CE_WeekRank");
    EXPECT_EQ(ScoreOf(week, "You"), 30);
    for (const auto& p : before) {
        if (p.IsMe) continue;
        const int gained = ScoreOf(week, p.Nick) - p.Score;
        EXPECT_TRUE(gained >= (p.Role == 1 ? 240 : 100) && gained <= 450) << p.Nick << " gained " << gained;
    }
}

TEST_F(ChallengeManagerTest, WeekShownOnSundayAndRestartedAfterMondaysRoundOne) {
    Refresh("2026-12-21T09:00:00");  // Monday
    PlayRound(ChallengeMode::First, 4);
    Refresh("2026-12-21T12:00:00");
    // Today's ranking is fixed before the week's list is asked for; the returned list itself is
    // not needed here.
    M().GetTodayRank(m_random);
    const RankList mondayNoon = M().GetWeekRank(At("2026-12-21T12:00:00"), m_random);
    EXPECT_EQ(ScoreOf(mondayNoon, "You"), 20);

    Refresh("2026-12-27T10:00:00");  // Sunday: the week completed to Saturday
    const RankList sunday = M().GetWeekRank(At("2026-12-27T10:00:00"), m_random);
    ASSERT_EQ(sunday.size(), 31u);
    // The player skipped Tuesday to Saturday, so Monday's 4 x 5 = 20 points are still the whole
    // week.
    EXPECT_EQ(ScoreOf(sunday, "You"), 20);
    EXPECT_GT(sunday.front().Score, 0);
    EXPECT_EQ(M().GetWeekRankGot(), 0);

    Refresh("2026-12-28T09:00:00");  // Monday morning: still last week's list
    EXPECT_EQ(M().GetWeekRank(At("2026-12-28T09:00:00"), m_random), sunday);
    M().CheckStatus(At("2026-12-28T12:00:00"));
    const RankList newWeek = M().GetWeekRank(At("2026-12-28T12:00:00"), m_random);
    // Last week's 20 points must not carry over, and the -1 of an unplayed round must count as 0.
    EXPECT_EQ(ScoreOf(newWeek, "You"), 0) << "a new week once Monday's round 1 is over";
}

// IDs run on through the four classes, so an ID names one question in the whole catalogue: with
// four per class, class 1 holds 0 to 3 and class 4 holds 12 to 15.
LevelConfig ClassCatalogue(int perClass) {
    LevelConfig config;
    int id = 0;
    for (int k = 1; k <= 4; ++k)
        for (int i = 0; i < perClass; ++i, ++id) {
            LevelItem item;
            item.ID = id;
            item.Level = k;
            item.Tips = "q" + std::to_string(id);
            item.Answer = {"right", "wrong"};
            config.LevelList.push_back(item);
        }
    return config;
}

TEST_F(ChallengeManagerTest, QuestionsDrawnWithoutRepeatUntilThePoolsAreRebuilt) {
    M().ChallengeAsset = ClassCatalogue(4);
    M().StartRound(ChallengeMode::First, m_random);
    const auto left = [this] {
        std::size_t n = 0;
        for (const auto& [k, pool] : M().LevelConfigMap) n += pool.size();
        return n;
    };
    // StartRound has already drawn question 1, so its ID goes in before the loop begins at 2.
    std::set<int> seen{M().CurrentLevelItem.ID};
    bool rebuilt = false;
    for (int q = 2; q <= 20; ++q) {
        const std::size_t before = left();
        M().CreateNextLevelData(m_random);
        // A plain draw takes one question out, so the total falls. This is updated before the
        // repeat check because the draw that refills the pools may itself bring an old question
        // back.
        rebuilt = rebuilt || left() >= before;  // a draw that did not shrink the pools refilled them
        const bool repeat = !seen.insert(M().CurrentLevelItem.ID).second;
        EXPECT_TRUE(!repeat || rebuilt) << "question " << q << " came back before the pools were rebuilt";
    }
    EXPECT_TRUE(rebuilt) << "sixteen questions cannot last twenty draws";

    M().ChallengeAsset = {};
    const LevelItem before = M().CurrentLevelItem;
    M().CreateNextLevelData(m_random);  // an empty catalogue neither loops nor crashes
    EXPECT_EQ(M().CurrentLevelItem.ID, before.ID);
}

TEST_F(ChallengeManagerTest, NinthAndTenthQuestionsComeFromTheHardestClass) {
    // 200 questions per class against 200 draws: even if every draw came from one class, its pool
    // would last.
    M().ChallengeAsset = ClassCatalogue(200);  // pools never run dry here
    M().StartRound(ChallengeMode::First, m_random);
    int hardInBlock = M().CurrentLevelItem.Level == 4 ? 1 : 0;
    for (int q = 2; q <= 200; ++q) {
        // The rule looks at how many hard questions came before this one, so the count is kept
        // from before the draw.
        const int hardBefore = hardInBlock;
        M().CreateNextLevelData(m_random);
        const bool hard = M().CurrentLevelItem.Level == 4;
        // `q` counts through the whole round, so 18 and 27 fall under the rule as well as 9, 10
        // and 20. Once a block of ten has had two hard questions, either outcome is accepted.
        if ((q % 9 == 0 || q % 10 == 0) && hardBefore <= 1) {
            EXPECT_TRUE(hard) << "question " << q;
        }
        hardInBlock += hard ? 1 : 0;
        if (q % 10 == 0) hardInBlock = 0;
    }
}

TEST_F(ChallengeManagerTest, RoundStartAndItsTime) {
    M().ChallengeAsset = ClassCatalogue(4);
    // Leftovers from an earlier round, set so that the checks below prove StartRound clears the
    // score and refills the prompts.
    M().SetCurrentScore(40);
    M().SetPromptCount(0);
    M().StartRound(ChallengeMode::Next, m_random);
    EXPECT_EQ(M().Mode, ChallengeMode::Next);
    EXPECT_EQ(M().GetCurrentScore(), 0);
    EXPECT_EQ(M().GetPromptCount(), 2);
    EXPECT_EQ(M().QuesIndex, 1);

    // A round lasts 180 seconds unless its window closes sooner: 11:28:30 leaves 90 seconds to
    // 11:30. After the close the answer is 0, not a negative number.
    const std::pair<const char*, int> cases[] = {{"2026-12-21T09:00:00", 180}, {"2026-12-21T11:28:30", 90},
                                                 {"2026-12-21T11:29:58", 2},   {"2026-12-21T11:31:00", 0},
                                                 {"2026-12-21T23:29:00", 60},  {"2026-12-21T21:00:00", 180}};
    for (auto [local, seconds] : cases) {
        M().CheckStatus(At(local));
        // The phase of the lobby's refresh: a round started in its window keeps it.
        if (M().status != ChallengeStatus::FIRST_ING && M().status != ChallengeStatus::NEXT_ING)
            M().status = std::string(local).substr(11, 2) < "20" ? ChallengeStatus::FIRST_ING : ChallengeStatus::NEXT_ING;
        EXPECT_EQ(M().RoundSeconds(At(local)), seconds) << local;
    }
}

}  // namespace
}  // namespace reel
