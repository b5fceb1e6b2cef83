// The profile and achievements model over a real store: the ladder thresholds, the
// one-time share payment, the avatar unlock rules and the nickname rules.
#include <gtest/gtest.h>

#include "core/AchievementManager.h"
#include "core/DataManager.h"
#include "core/tests/CoreTestSupport.h"

namespace reel {
namespace {

using testing::EngineFixture;
namespace fs = std::filesystem;

class AchievementManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (const char* file : {"rewards/achievements.json", "avatars/avatars.json"})
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / file, m_assets / "config" / fs::path(file).filename());
        dm = DataManager::Create("http://127.0.0.1:9");
        ASSERT_NE(dm, nullptr);
        am().ResetForTesting();
        am().Init(m_assets / "config");
    }
    void TearDown() override {
        am().ResetForTesting();
        EngineFixture::TearDown();
    }
    static AchievementManager& am() { return AchievementManager::Instance(); }
    // The ladder position whose progress score is `score`.
    void PlaceAt(int score) {
        const int index = score;  // questions before the current one
        dm->SetCurrentChapter(index / 12 + 1);
        dm->SetCurrentLevel(index % 12 / 3 + 1);
        dm->SetCurrentOrder(index % 3);
        ASSERT_EQ(am().GetCurrentScore(), score);
    }
    DataManager* dm = nullptr;
};

TEST_F(AchievementManagerTest, ThresholdsFollowTheQuestionsAnswered) {
    EXPECT_EQ(AchievementManager::ProgressScore(1, 1, 0), 0);
    EXPECT_EQ(AchievementManager::ProgressScore(2, 1, 0), 12);
    EXPECT_EQ(AchievementManager::ProgressScore(5, 3, 2), 56);
    struct Case {
        int score, currentId;
    };
    const Case cases[] = {{0, 0},   {49, 0},   {50, 1},   {99, 1},    {100, 2},   {349, 3},
                          {350, 4}, {999, 6},  {1000, 7}, {1999, 8},  {2000, 9},  {5000, 9}};
    for (const Case& c : cases) EXPECT_EQ(am().GetCurrentID(c.score), c.currentId) << c.score;
    ASSERT_EQ(am().GetList().size(), 9u);
    EXPECT_EQ(am().Get(4)->Score, 350);
    EXPECT_EQ(am().Get(10), nullptr);
}

TEST_F(AchievementManagerTest, EachReachedAchievementPaysItsShareOnce) {
    PlaceAt(120);  // achievements 1 and 2 reached
    struct Case {
        int id;
        bool pays;
        int diamondsAfter;
        const char* shareData;
    };
    const Case cases[] = {
        {3, false, 500, ""},       // not reached yet
        {1, true, 520, "1,"},      // first share pays
        {1, false, 520, "1,"},     // a second share of the same does not
        {2, true, 540, "1,2,"},    // another reached one pays
        {0, false, 540, "1,2,"},   // no such achievement
        {12, false, 540, "1,2,"},  // nor this
    };
    for (const Case& c : cases) {
        EXPECT_EQ(am().PayShare(c.id), c.pays) << c.id;
        EXPECT_EQ(dm->GetDiamond(), c.diamondsAfter) << c.id;
        EXPECT_EQ(am().GetCurrentShareData(), c.shareData) << c.id;
    }
    // The payment and the record reach the disk in the same commit.
    const long long before = Engine().Store().CommitCount();
    PlaceAt(200);
    const long long placed = Engine().Store().CommitCount();
    EXPECT_TRUE(am().PayShare(3));
    EXPECT_EQ(Engine().Store().CommitCount(), placed + 1);
    EXPECT_GT(placed, before);
    // Whole entries only: "11," does not count as achievement 1 shared.
    Engine().Store().SetString("CurrentAmShareData", "11,");
    EXPECT_FALSE(am().IsShared(1));
    EXPECT_TRUE(am().IsShared(11));
}

TEST_F(AchievementManagerTest, AvatarsOpenByChapterPriceOrTheSignInGift) {
    // From the packaged list: 3 free from chapter 2, 4 costs 60, 6 costs 80 from chapter 3.
    dm->SetCurrentChapter(2);
    dm->SetDiamond(70);
    EXPECT_EQ(am().DescribeAvatar(1), AvatarLock::Open);
    EXPECT_EQ(am().DescribeAvatar(2), AvatarLock::Hidden);
    dm->SetDialyHeadIconState(true);
    EXPECT_EQ(am().DescribeAvatar(2), AvatarLock::Open);
    EXPECT_EQ(am().DescribeAvatar(3), AvatarLock::NeedChapter) << "free from chapter 2: chosen, not given, in chapter 2";
    EXPECT_EQ(am().DescribeAvatar(4), AvatarLock::NeedDiamonds);
    EXPECT_EQ(am().DescribeAvatar(6), AvatarLock::NeedBoth);
    EXPECT_EQ(am().DescribeAvatar(99), AvatarLock::Hidden);

    struct Case {
        int n;
        AvatarUnlock result;
        int diamondsAfter;
    };
    const Case cases[] = {
        {6, AvatarUnlock::ChapterTooLow, 70},   // chapter 3 needed
        {3, AvatarUnlock::Unlocked, 70},        // free in its own chapter
        {4, AvatarUnlock::Unlocked, 10},        // 60 paid
        {4, AvatarUnlock::Unlocked, 10},        // bought once: no second payment
        {8, AvatarUnlock::TooFewDiamonds, 10},  // 120 needed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(am().UnLock(c.n), c.result) << c.n;
        EXPECT_EQ(dm->GetDiamond(), c.diamondsAfter) << c.n;
    }
    EXPECT_TRUE(am().GetAvatorIconUnlock(3));
    EXPECT_TRUE(am().GetAvatorIconUnlock(4));
    EXPECT_FALSE(am().GetAvatorIconUnlock(8));
    EXPECT_EQ(Engine().Store().GetInt("avatoricon4unlock", 0), 1);

    // Past its chapter a free avatar opens by itself when shown.
    dm->SetCurrentChapter(5);
    EXPECT_EQ(am().DescribeAvatar(5), AvatarLock::Open);
    EXPECT_TRUE(am().GetAvatorIconUnlock(5));
    // The avatar in use is the player's, whatever its terms (a cloud copy, say).
    am().SetCurrentAvatorID(20);
    EXPECT_EQ(am().DescribeAvatar(20), AvatarLock::Open);
    // A stored number outside the set reads as the first avatar.
    Engine().Store().SetInt("CurrentAmAvatorID", 77);
    EXPECT_EQ(am().GetCurrentAvatorID(), 1);
}

TEST_F(AchievementManagerTest, DamagedListsFallBackToTheBuiltInLadderAndTheFreeAvatars) {
    std::ofstream(m_assets / "config" / "achievements.json") << R"({"AchievementList": [{"ID": 2, "Score": 5}]})";
    std::ofstream(m_assets / "config" / "avatars.json") << "{ not json";
    am().ResetForTesting();
    am().Init(m_assets / "config");
    EXPECT_EQ(am().GetList().size(), 9u);
    EXPECT_EQ(am().Get(1)->Score, 50);
    EXPECT_EQ(am().AvatarCount(), 2);
    EXPECT_EQ(am().DescribeAvatar(3), AvatarLock::Hidden);
}

TEST_F(AchievementManagerTest, ProfileKeysKeepTheirDefaults) {
    EXPECT_EQ(am().GetCurrentNickName(), "You");
    EXPECT_EQ(am().GetCurrentAvatorID(), 1);
    am().SetCurrentNickName("Reel Fan");
    am().SetCurrentAvatorID(4);
    EXPECT_EQ(Engine().Store().GetString("CurrentNickName"), "Reel Fan");
    EXPECT_EQ(Engine().Store().GetInt("CurrentAmAvatorID"), 4);
}

TEST(NickNameRules, RefusesEmptyOverLongAndControlCharacters) {
    struct Case {
        const char* typed;
        NickProblem problem;
    };
    const Case cases[] = {
        {"Reel Fan", NickProblem::None},
        {"   ", NickProblem::Empty},
        {"", NickProblem::Empty},
        {"abcdefghijklmnop", NickProblem::None},       // 16: the most
        {"abcdefghijklmnopq", NickProblem::TooLong},   // 17
        {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", NickProblem::None},       // 16 characters, 32 bytes
        {"🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬🎬", NickProblem::TooLong},
        {"bad\tname", NickProblem::ControlCharacter},
        {"line\nbreak", NickProblem::ControlCharacter},
        {"nul\x7f", NickProblem::ControlCharacter},
        {"\xe2\x80\xae" "evil", NickProblem::ControlCharacter},  // a right-to-left override
        {"half\xc3", NickProblem::Malformed},
        {"\xc0\xaf", NickProblem::Malformed},  // an overlong slash
        {"\xed\xa0\x80", NickProblem::Malformed},  // a lone surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(CheckNickName(TrimNickName(c.typed)), c.problem) << c.typed;
    EXPECT_EQ(TrimNickName("  Ann  "), "Ann");
    EXPECT_EQ(TrimNickName("\tAnn B\t"), "Ann B");
}

}  // namespace
}  // namespace reel
