// The lobby, the rankings and the reward box, played through the driver on the
// packaged content with the clock pinned.
#include <gtest/gtest.h>

#include "challenge/ChallengeBoxDialog.h"
#include "challenge/ChallengeDialog.h"
#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeRankDialog.h"
#include "challenge/ChallengeRankItem.h"
#include "challenge/tests/ChallengeFixture.h"
#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Label.h"
#include "gameui/GameHead.h"
#include "gameui/TipsFloatDialog.h"
#include "gameui/tests/FocusRing.h"

namespace reel {
namespace {

// The home screen as far as the lobby needs it.
class LobbyScene : public engine::Node {
public:
    LobbyScene() : Node("Start") {
        SetSize({720, 1280});
        head = Add<GameHead>();
        lobby = Add<ChallengeDialog>();
    }
    void OnCreated() override {
        head->Init();
        head->Show();
    }
    GameHead* head;
    ChallengeDialog* lobby;
};

class ChallengeLobbyTest : public testing::ChallengeTest {
protected:
    void RegisterScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Start", [] { return std::make_unique<LobbyScene>(); });
        engine.Scenes().Register("Challenge", [] { return std::make_unique<engine::Node>("Challenge"); });
    }

    ChallengeDialog& Lobby() { return *ChallengeDialog::instance; }
    void Open() {
        Lobby().Show(false);
        Run("wait 0.7");
    }

    static constexpr const char* kLobby = "Start/ChallengeDialog/BackImage/";
    static constexpr const char* kRank = "Start/ChallengeDialog/ChallengeRankDialog/BackImage/";
};

TEST_F(ChallengeLobbyTest, BeforeTheRoundACountdownAndASoonButton) {
    Start("2026-12-22T07:30:00");  // a Tuesday
    Open();
    Shot("lobby-before");
    const std::string first = Text(std::string(kLobby) + "Round1/RemainText1");
    EXPECT_EQ(first.rfind("Starts in 29:5", 0), 0u) << first;
    EXPECT_EQ(Text(std::string(kLobby) + "Round2/RemainText2"), "");
    EXPECT_FALSE(Shown(std::string(kLobby) + "Round1/PlayButton1"));
    EXPECT_EQ(Text(std::string(kLobby) + "HeartPill/HeartText"), "X3");
    Run("wait 2");
    const std::string later = Text(std::string(kLobby) + "Round1/RemainText1");
    EXPECT_EQ(later.rfind("Starts in 29:5", 0), 0u) << later;
    EXPECT_LT(later, first) << "the countdown refreshes each second";
    Run("tap " + std::string(kLobby) + "Round2/SoonButton2");
    Run("wait 0.4");
    EXPECT_EQ(Text("Start/ChallengeDialog/TipsFloatDialog/TipImage/TipText"),
              "The Challenge will start soon,Please wait a moment!");
}

TEST_F(ChallengeLobbyTest, PlayOnceADayAndAHeartForAVideo) {
    Start("2026-12-21T09:00:00");  // Monday, round 1 open
    M().CheckReset();
    M().SetCurrentHeart(0);
    Open();
    EXPECT_EQ(Text(std::string(kLobby) + "Round1/RemainText1"), "It's going on.");
    Run("tap " + std::string(kLobby) + "Round1/PlayButton1");
    Run("wait 0.4");
    EXPECT_EQ(Text("Start/ChallengeDialog/TipsFloatDialog/TipImage/TipText"), "Please to get more heart for join.");
    EXPECT_EQ(M().GetCurrentFirst(), -1) << "no heart, no round";

    Run("tap " + std::string(kLobby) + "BtMore");
    Run("expect TestVideo visible true");
    Run("wait 5.2");
    Run("wait 0.8");
    EXPECT_EQ(Text(std::string(kLobby) + "HeartPill/HeartText"), "X1");
    Shot("lobby-open");

    Run("tap " + std::string(kLobby) + "Round1/PlayButton1");
    Run("wait 0.2");
    EXPECT_EQ(Run("dump")["scene"], "Challenge");
    EXPECT_EQ(M().GetCurrentFirst(), 0);
    EXPECT_EQ(M().Mode, ChallengeMode::First);
    EXPECT_FALSE(M().CurrentLevelItem.Answer.empty()) << "the first question is drawn";

    // Back home: the round has been entered today; its button says so and stays shut.
    M().BackToStart();
    Run("wait 0.5");
    Open();
    EXPECT_EQ(Text(std::string(kLobby) + "Round1/PlayButton1/Text"), "✅ Played");
    EXPECT_FALSE(Try("tap " + std::string(kLobby) + "Round1/PlayButton1")["ok"]) << "a round is entered once a day";
    EXPECT_EQ(Run("dump")["scene"], "Start");
}

TEST_F(ChallengeLobbyTest, TodaysRankingWithThePlayersOwnRowAndTheDailyClaim) {
    Start("2026-12-22T09:00:00");
    M().CheckReset();
    M().SetCurrentFirst(40);  // a round 1 of 40 points
    Run("clock 2026-12-22T12:00:00");
    Open();
    Run("tap " + std::string(kLobby) + "BtRank");
    Run("wait 0.7");
    Shot("rank-today");
    EXPECT_EQ(Text(std::string(kRank) + "BtToday/TextToday"), "TODAY-ROUND1");
    EXPECT_EQ(Text(std::string(kRank) + "TextDay"), "Tuesday");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Text(std::string(kRank) + "ScrollView/RankItem" + std::to_string(i) + "/TextRank").empty(), i <= 3);
    // Forty points is far below the rivals: the player's own row with an estimate.
    EXPECT_TRUE(Shown(std::string(kRank) + "MineBack"));
    const std::string mine = Text(std::string(kRank) + "MineBack/MineRankItem/TextRank");
    EXPECT_EQ(mine.back(), '+') << mine;
    // The widest estimate ("8000+", for a score far below the list) keeps clear of the
    // highlight's border and of the avatar beside it.
    auto* own = dynamic_cast<ChallengeRankItem*>(m_engine->Scenes().Find(std::string(kRank) + "MineBack/MineRankItem"));
    ASSERT_NE(own, nullptr);
    ChallengeRankPlayer widest = own->Player();
    widest.Rank = 8000;
    own->SetData(widest, true);
    m_engine->Render();
    Shot("rank-own-estimate");
    EXPECT_EQ(Text(std::string(kRank) + "MineBack/MineRankItem/TextRank"), "8000+");
    const engine::Rect text = own->FindAs<engine::Label>("TextRank")->DrawnBounds();
    const engine::Rect row = own->Find("ImageMine")->WorldBounds();
    const engine::Rect head = own->Find("HeadButton")->WorldBounds();
    EXPECT_GE(text.x, row.x + 6) << "the rank runs into the row's border";
    EXPECT_LE(text.x + text.w, head.x - 2) << "the rank runs into the avatar";

    // The week tab.
    Run("tap " + std::string(kRank) + "BtWeek");
    Run("wait 0.2");
    EXPECT_EQ(Text(std::string(kRank) + "BtWeek/TextWeek"), "THIS WEEK");
    Shot("rank-week");

    // Escape leaves the rankings as their back button does, back to the lobby.
    Run("key Escape");
    EXPECT_FALSE(Shown(std::string(kRank) + "BtBack"));
    EXPECT_TRUE(Shown(std::string(kLobby) + "BtRank"));

    // A winning day: claimed from 23:30, once.
    M().SetCurrentNext(2000);
    Run("clock 2026-12-22T23:45:00");
    Run("wait 1.1");
    Run("tap " + std::string(kLobby) + "BtRank");
    Run("wait 0.7");
    const std::string gift = std::string(kRank) + "ScrollView/RankItem1/GiftButton";
    EXPECT_EQ(Text(std::string(kRank) + "ScrollView/RankItem1/TextNick"), "You");
    EXPECT_EQ(Text(gift + "/ClaimFrame/TextClaim"), "Claim!");
    Shot("rank-claim");
    const int before = DataManager::instance->GetDiamond();
    Run("tap " + gift);
    Run("wait 1.2");
    EXPECT_EQ(DataManager::instance->GetDiamond(), before + 100);
    EXPECT_EQ(M().GetDayRankGot(), 1);
    EXPECT_FALSE(Try("tap " + gift)["ok"]);
    Run("tap " + std::string(kRank) + "BtBack");
    Run("tap " + std::string(kLobby) + "BtRank");
    Run("wait 0.7");
    EXPECT_FALSE(Shown(std::string(kRank) + "ScrollView/RankItem1/GiftButton/ClaimFrame")) << "claimed once a day";
    EXPECT_EQ(DataManager::instance->GetDiamond(), before + 100);
}

TEST_F(ChallengeLobbyTest, SundayTopThreeOpensItsBoxAndTakesOneItem) {
    Start("2026-12-26T12:00:00");  // Saturday
    M().CheckReset();
    M().SetCurrentFirst(3000);
    Run("clock 2026-12-27T10:00:00");  // Sunday: the week is completed and rewarded
    Open();
    EXPECT_EQ(M().status, ChallengeStatus::WEEK_DAY);
    const int before = DataManager::instance->GetDiamond();
    Run("tap " + std::string(kLobby) + "BtRank");
    Run("wait 0.7");
    EXPECT_EQ(Text(std::string(kRank) + "BtWeek/TextWeek"), "THIS WEEK");
    EXPECT_EQ(M().GetMinePlayer().Rank, 1);
    Run("wait 1.5");  // the box opens by itself after a second and flies in
    const std::string box = "Start/ChallengeDialog/ChallengeRankDialog/ChallengeBoxDialog/BackImage/";
    EXPECT_TRUE(Shown("Start/ChallengeDialog/ChallengeRankDialog/ChallengeBoxDialog"));
    EXPECT_EQ(M().GetWeekRankGot(), 1) << "the claim is recorded before the box opens";
    Shot("box-closed");
    Run("tap " + box + "ImageBox");
    Run("wait 0.8");
    Shot("box-open");
    // The centre is the box's diamonds; one tap to the right shows the hints, and back.
    EXPECT_EQ(Text(box + "RewardListGO/RewardItem2/Tile/TextNum"), "x300");
    Run("tap " + box + "RewardListGO/RewardItem3");
    Run("wait 0.5");
    Run("tap " + box + "RewardListGO/RewardItem2");  // now the left neighbour: diamonds again
    Run("wait 0.5");
    Run("tap " + box + "BtConfirm");
    EXPECT_FALSE(Try("tap " + box + "BtConfirm")["ok"]) << "a second press grants nothing more";
    Run("wait 2.2");
    EXPECT_EQ(DataManager::instance->GetDiamond(), before + 300);
    EXPECT_FALSE(Shown("Start/ChallengeDialog/ChallengeRankDialog/ChallengeBoxDialog"));
}

// Monday 08:05, the first round open and not yet played: today's tab has no list yet.
// The chosen tab is marked by a sign, not by colour alone, and a tab without a list
// leaves no own row behind, neither an empty one nor the other tab's, to press or Tab to.
TEST_F(ChallengeLobbyTest, TabsMarkTheChosenOneAndAnEmptyOwnRowTakesNoFocus) {
    struct Case {
        const char* what;
        const char* start;  // a round-1 of 40 points is played here when it is not Monday
    };
    const Case cases[] = {
        {"a fresh Monday", "2026-12-21T08:05:00"},
        {"last week played, far below the ten", "2026-12-19T09:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.start);
        if (std::string(c.start) != "2026-12-21T08:05:00") {
            M().CheckReset();
            M().SetCurrentFirst(40);
            Run("clock 2026-12-21T08:05:00");
        }
        Open();
        ASSERT_EQ(M().status, ChallengeStatus::FIRST_ING);
        Run("tap " + std::string(kLobby) + "BtRank");
        Run("wait 0.7");
        const std::string today = std::string(kRank) + "BtToday/";
        const std::string week = std::string(kRank) + "BtWeek/";
        // As it opens (today's tab, chosen on a Monday), then the week, then back.
        for (const std::string& tab : {today, week, today}) {
            Run("tap " + tab.substr(0, tab.size() - 1));
            Run("wait 0.2");
            const bool onToday = tab == today;
            SCOPED_TRACE(onToday ? "today's tab" : "the week's tab");
            EXPECT_EQ(Shown(today + "TabMark"), onToday);
            EXPECT_EQ(Shown(week + "TabMark"), !onToday);
            EXPECT_EQ(Text(today + "TextToday"), "TODAY");
            EXPECT_EQ(Text(week + "TextWeek"), "LAST WEEK");
            const bool ownRow = Shown(std::string(kRank) + "MineBack");
            if (Shown(std::string(kRank) + "TextTip")) {
                EXPECT_FALSE(ownRow) << "no list, no own row";
            }
            if (ownRow) {
                EXPECT_EQ(Text(std::string(kRank) + "MineBack/MineRankItem/TextNick"), "You");
            }
            // Round the whole ring: the own row's buttons are stops only while it shows.
            bool ringedOwnRow = false;
            for (int i = 0; i < 8; ++i) {
                Run("key Tab");
                const std::string ringed = testing::RingedButton(Run("dump"));
                ringedOwnRow = ringedOwnRow || ringed == "HeadButton" || ringed == "GiftButton";
            }
            EXPECT_EQ(ringedOwnRow, ownRow);
            if (!ownRow) {
                EXPECT_FALSE(Try("tap " + std::string(kRank) + "MineBack/MineRankItem/HeadButton")["ok"]);
            }
            Shot(std::string(onToday ? "tab-today-" : "tab-week-") + (c.start[9] == '1' ? "fresh" : "played"));
        }
        TearDown();
    }
}

}  // namespace
}  // namespace reel
