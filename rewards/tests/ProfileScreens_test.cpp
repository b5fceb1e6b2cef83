// The profile editor, the achievements and the collection in play, driven as a player
// would from the home screen and the level screen.
#include <gtest/gtest.h>

#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeTypes.h"
#include "core/AchievementManager.h"
#include "engine/ui/InputField.h"
#include "home/StartManager.h"
#include "level/tests/LevelFixture.h"
#include "rewards/AchievementDialog.h"
#include "rewards/AchievementPanel.h"
#include "rewards/AchievementShare.h"
#include "rewards/GamePlayerPanel.h"

namespace reel {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Run's script paths begin with the scene's name, Start here; the paths given to Find leave it
// out.
constexpr const char* kPanel = "Start/GamePlayerPanel";
constexpr const char* kCard = "Start/GamePlayerPanel/BackImage";
constexpr const char* kAchievements = "Start/AchievementDialog";

// Six chapters, so that a player can stand far enough up the ladder for achievements.
json SixChapters() {
    json list = json::array();
    int id = 0;
    // 6 chapters of 4 levels with 3 questions make 72 entries, IDs 0 to 71 in playing order:
    // chapter 2, level 1, order 1 gets ID 12.
    for (int c = 1; c <= 6; ++c)
        for (int l = 1; l <= 4; ++l)
            for (int o = 1; o <= 3; ++o, ++id)
                list.push_back({{"ID", id},
                                {"Chapter", c},
                                {"Level", l},
                                {"Order", o},
                                {"Tips", "Question " + std::to_string(id)},
                                {"Answer", {"Film " + std::to_string(id), "Wrong A", "Wrong B", "Wrong C"}},
                                {"Diamond", 2},
                                {"ImageTips", ""}});
    return {{"EnglishLevel", {{"LevelList", list}}}};
}

// Starts on the home screen with the six-chapter catalogue. The helpers use two ways in: script
// lines through Run act as the player does, while Find reaches a node directly, for instance to
// set a field's value.
class ProfileTest : public testing::LevelPlayTest {
protected:
    std::string FirstScene() const override { return "Start"; }
    json Catalogue() const override { return SixChapters(); }
    void RegisterMoreScenes(engine::Engine& engine) override {
        const fs::path config = m_dir / "assets" / "config";
        // Only the file name is kept, so rewards/achievements.json lands as
        // config/achievements.json.
        for (const char* file : {"rewards/achievements.json", "avatars/avatars.json"})
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / file, config / fs::path(file).filename(),
                          fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(REEL_ASSETS_DIR) / "config" / "names_en.json", config / "names_en.json",
                      fs::copy_options::overwrite_existing);
        // The manager is shared by the whole process, so what an earlier test left in it could
        // otherwise carry over. The reset comes before Init, which then fills it from the copied
        // files.
        AchievementManager::Instance().ResetForTesting();
        AchievementManager::Instance().Init(config);
        ASSERT_TRUE(ChallengeManager::Create()->Init());
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
    }
    // Resets the shared manager once more after the base has finished, so nothing of this test
    // reaches a later fixture that does no reset of its own.
    void TearDown() override {
        testing::LevelPlayTest::TearDown();
        AchievementManager::Instance().ResetForTesting();
    }
    template <class T>
    T* Find(const std::string& path) {
        engine::Node* root = m_engine->Scenes().CurrentRoot();
        return root ? root->FindAs<T>(path) : nullptr;
    }
    // The home panel after the first visit's loading animation.
    void Home() {
        Run("wait 1.5");
        Run("expect Start/HomePart visible true");
    }
    void OpenProfile() {
        Run("tap Start/HomePart/ProfileChip/BtAvatarIcon");
        Run("wait 0.7");
        Run(std::string("expect ") + kPanel + " visible true");
    }
    // Taps the button and allows 0.2 s for the outcome; whether the panel closed is for the caller
    // to check, since refused input leaves it open.
    void Confirm() {
        Run(std::string("tap ") + kCard + "/BtConfirm");
        Run("wait 0.2");
    }
    // Replaces the whole name: the field is emptied directly, since typing adds to what it holds,
    // and then tapped for the keyboard. An empty name sends no type line.
    void TypeName(const std::string& name) {
        Find<GamePlayerPanel>("GamePlayerPanel")->NameField()->SetValue("");
        Run(std::string("tap ") + kCard + "/NameField");
        if (!name.empty()) Run("type " + name);
    }
};

TEST_F(ProfileTest, RefusedNamesSayWhyAndChangeNothing) {
    Home();
    OpenProfile();
    GamePlayerPanel* panel = Find<GamePlayerPanel>("GamePlayerPanel");
    ASSERT_NE(panel, nullptr);
    const std::string rival = ChallengeManager::instance->TenPlayers.at(0).Nick;
    struct Case {
        std::string typed;
        const char* said;
    };
    // Each case meets a refusal: seventeen_letters has 9 + 1 + 7 = 17 characters, one over the
    // limit of 16, and the blank name shows that spaces alone count as empty.
    const Case cases[] = {
        {"", "Type a nickname first."},
        {"   ", "Type a nickname first."},
        {"seventeen_letters", "A nickname has at most 16 characters."},
        {std::string("tab\there"), "A nickname cannot hold control characters."},
        {rival, "The name appears, please try again!"},
    };
    for (const Case& c : cases) {
        // Set directly, so the tab and the blanks reach the check without passing through a script
        // line.
        panel->NameField()->SetValue(c.typed);
        Confirm();
        Run(std::string("expect ") + kCard + "/StatusText text ⚠ " + c.said);
        Run(std::string("expect ") + kPanel + " visible true");
        EXPECT_EQ(AchievementManager::Instance().GetCurrentNickName(), "You") << c.typed;
    }
    // Return in the field confirms like the button; Escape closes.
    TypeName("Ann");
    Run("key Return");
    Run("wait 0.2");
    Run(std::string("expect ") + kPanel + " visible false");
    EXPECT_EQ(AchievementManager::Instance().GetCurrentNickName(), "Ann");
    // The name field has the keyboard as the panel opens; Escape leaves without keeping.
    OpenProfile();
    Run("type Zed");
    Run("key Escape");
    Run(std::string("expect ") + kPanel + " visible false");
    EXPECT_EQ(AchievementManager::Instance().GetCurrentNickName(), "Ann");
}

TEST_F(ProfileTest, TheDiceAlternatesBoyAndGirlNamesAndNeverGivesARivalsName) {
    Home();
    OpenProfile();
    // Read from the same folder the manager was given, so the lists match those the dice draws
    // from.
    const json names = json::parse(*engine::ReadFileText(m_dir / "assets" / "config" / "names_en.json"));
    const auto in = [&names](const char* list, const std::string& name) {
        const auto& l = names[list];
        return std::find(l.begin(), l.end(), name) != l.end();
    };
    const ChallengeManager& challenge = *ChallengeManager::instance;
    std::string lastFace;
    // Six rolls try each list three times: 0, 2 and 4 must give boys' names, 1, 3 and 5 girls'.
    for (int roll = 0; roll < 6; ++roll) {
        Run(std::string("tap ") + kCard + "/BtRandomName");
        const std::string face = Text(std::string(kCard) + "/BtRandomName/RandomIamge");
        const std::string name = Text(std::string(kCard) + "/NameField");
        EXPECT_NE(face, lastFace) << roll;
        lastFace = face;
        EXPECT_TRUE(in(roll % 2 == 0 ? "BoyNameList" : "GirlNameList", name)) << roll << " " << name;
        // Belonging to the list is not enough, as a rival may hold a listed name; CheckNick is
        // true when none does.
        EXPECT_TRUE(challenge.CheckNick(name)) << name << " is a rival's";
    }
}

TEST_F(ProfileTest, ARenameAndABoughtAvatarReachHomeAndTheRankings) {
    Home();
    // The player already stands in today's ranking under the default name.
    ChallengeManager& challenge = *ChallengeManager::instance;
    RankList day = challenge.TenPlayers;
    ChallengeRankPlayer me = challenge.GetMinePlayer();
    day.push_back(me);
    // Without a stored entry for the player, the rename would have nothing in the ranking to
    // rewrite.
    m_engine->Store().SetString("CE_DayRank", RankListToJson(day));
    Run("expect Start/HomePart/ProfileChip/BtAvatarIcon/AvatarNameText text You");

    OpenProfile();
    TypeName("Reel Fan");
    // Avatar 4 costs 60 of the 500 diamonds a new player has.
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon4");
    Run(std::string("expect ") + kCard + "/AvatarGrid/AvatarIcon4/SelectedImage visible true");
    Confirm();
    Run(std::string("expect ") + kPanel + " visible false");
    Run("expect Start/HomePart/ProfileChip/BtAvatarIcon/AvatarNameText text Reel Fan");
    Run("expect Start/HomePart/ProfileChip/BtAvatarIcon/AvatarIconImage image avatar_4");
    EXPECT_EQ(Pref("Diamond"), 440);
    EXPECT_EQ(m_engine->Store().GetInt("CurrentAmAvatorID"), 4);

    // Read back from the store, so this checks what was saved and not just what the manager holds.
    const auto stored = RankListFromJson(m_engine->Store().GetString("CE_DayRank"));
    ASSERT_TRUE(stored);
    // Found by the IsMe mark, since the name is the very thing that changed.
    const auto mine = std::find_if(stored->begin(), stored->end(), [](const ChallengeRankPlayer& p) { return p.IsMe; });
    ASSERT_NE(mine, stored->end());
    EXPECT_EQ(mine->Nick, "Reel Fan");
    EXPECT_EQ(mine->AvatarID, 4);
    EXPECT_EQ(challenge.GetMinePlayer().Nick, "Reel Fan");
    EXPECT_EQ(challenge.GetMinePlayer().AvatarID, 4);

    // Back to the first and to the bought one again: it costs nothing the second time.
    OpenProfile();
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon1");
    Confirm();
    OpenProfile();
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon4");
    Confirm();
    // A second charge of 60 would leave 380.
    EXPECT_EQ(Pref("Diamond"), 440);
    EXPECT_EQ(m_engine->Store().GetInt("CurrentAmAvatorID"), 4);
}

TEST_F(ProfileTest, TheOwnHeadInTheChallengeRankingsOpensTheProfile) {
    Home();
    // Half the 60 that avatar 4 costs, so confirming it leads to the shop.
    m_engine->Store().SetInt("Diamond", 30);
    Run("clock 2026-12-23T12:00:00");  // the first round is over: today's ranking is out
    Run("tap Start/HomePart/ChallengeButton/BtChallenge");
    Run("wait 1");
    Run("tap Start/ChallengeDialog/BackImage/BtRank");
    Run("wait 1");
    const std::string mine = "Start/ChallengeDialog/ChallengeRankDialog/BackImage/MineBack/MineRankItem";
    Run("tap " + mine + "/HeadButton");
    Run("wait 0.7");
    Run(std::string("expect ") + kPanel + " visible true");
    // Over the lobby, and the shop over the editor when an avatar costs too much.
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon4");
    Confirm();
    Run("wait 0.6");
    Run("tap Start/ShopDialog/BackImage/BtClose");
    Run("wait 0.2");
    // Back to the avatar in use, so the next Confirm is not stopped by the price again.
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon1");
    Run(std::string("tap ") + kCard + "/NameField");
    // The field still holds You and typing adds to its end, which makes You_Two.
    Run("type _Two");
    Confirm();
    Run(std::string("expect ") + kPanel + " visible false");
    // The rank list underneath follows at once, and so does the home chip.
    Run("expect " + mine + "/TextNick text You_Two");
    Run("expect Start/HomePart/ProfileChip/BtAvatarIcon/AvatarNameText text You_Two");
}

TEST_F(ProfileTest, AvatarsOutOfReachKeepTheOldOneAndThePanelOpen) {
    Home();
    m_engine->Store().SetInt("Diamond", 30);
    OpenProfile();
    // Avatar 6 needs chapter 3: a tip says so.
    Run(std::string("expect ") + kCard + "/AvatarGrid/AvatarIcon6/ChapterPart/ChapterText text Chapter 3");
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon6");
    Confirm();
    Run(std::string("expect ") + kCard + "/StatusText text ⚠ Reach chapter 3 to unlock");
    Run(std::string("expect ") + kPanel + " visible true");
    // Avatar 4 costs 60: the shop opens instead.
    Run(std::string("tap ") + kCard + "/AvatarGrid/AvatarIcon4");
    Confirm();
    Run("wait 0.6");
    Run("expect Start/ShopDialog visible true");
    Run(std::string("expect ") + kPanel + " visible true");
    // Neither refusal may leave a trace: no diamonds spent, no avatar changed, no unlock noted.
    // The second arguments below are the values read for keys never written.
    EXPECT_EQ(Pref("Diamond"), 30);
    EXPECT_EQ(m_engine->Store().GetInt("CurrentAmAvatorID", 1), 1);
    EXPECT_EQ(m_engine->Store().GetInt("avatoricon4unlock", 0), 0);
}

TEST_F(ProfileTest, AReachedAchievementSharesOnceForTwentyDiamonds) {
    // 50 questions answered: chapter 5, level 1, two questions of it.
    DataManager::instance->SetCurrentChapter(5);
    DataManager::instance->SetCurrentOrder(2);
    Home();
    Run("tap Start/HomePart/AchievementButton/BtAchievemet");
    Run("wait 0.7");
    const std::string card = std::string(kAchievements) + "/BackImage";
    // Item 1 has met its goal of 50 and shows it alone; item 2, the next one, shows progress
    // against its goal, and item 3 beyond it only the goal of 200.
    Run("expect " + card + "/AchievementLine1/AchievementItem1/ScoreText text 50");
    Run("expect " + card + "/AchievementLine1/AchievementItem1/Mark text ✅");
    Run("expect " + card + "/AchievementLine1/AchievementItem2/ScoreText text 50/100");
    Run("expect " + card + "/AchievementLine1/AchievementItem2/Mark text 🔒");
    Run("expect " + card + "/AchievementLine1/AchievementItem3/ScoreText text 200");

    // Used again further down, after the dialog has been closed and reopened, so it counts on the
    // panel object outliving a close.
    AchievementPanel* panel = Find<AchievementDialog>("AchievementDialog")->Panel();
    const std::string link = AchievementShareLink();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(link.rfind("https://", 0), 0u) << link;
    const std::string share = std::string(kAchievements) + "/AchievementPanel/BackImage/BtShare";
    // Not reached yet: no share button.
    Run("tap " + card + "/AchievementLine1/AchievementItem2");
    Run("wait 0.7");
    Run("expect " + share + " visible false");
    Run(std::string("tap ") + kAchievements + "/AchievementPanel/BackImage/BtClose");
    Run("tap " + card + "/AchievementLine1/AchievementItem1");
    Run("wait 0.7");
    Run("expect " + share + " visible true");
    Run("tap " + share);
    // Headless, the address is recorded rather than handed to a browser.
    Run("expect-url " + link);
    // 500 + 20, and already there before the flight of the diamonds has run.
    EXPECT_EQ(Pref("Diamond"), 520);
    // Achievement 1 is on record as shared, which is why its button is gone when the card is
    // opened again.
    EXPECT_EQ(m_engine->Store().GetString("CurrentAmShareData"), "1,");
    Run("wait 1.2");  // the diamonds fly to the balance, then the panel closes
    Run(std::string("expect ") + kAchievements + "/AchievementPanel visible false");
    Run("tap " + card + "/AchievementLine1/AchievementItem1");
    Run("wait 0.7");
    Run("expect " + share + " visible false");
    EXPECT_EQ(Pref("Diamond"), 520);

    // A share that does not open pays nothing and can be tried again.
    DataManager::instance->SetCurrentChapter(10);  // 110 answered: achievement 2 reached
    Run(std::string("tap ") + kAchievements + "/AchievementPanel/BackImage/BtClose");
    Run("tap " + card + "/BtClose");
    Run("tap Start/HomePart/AchievementButton/BtAchievemet");
    Run("wait 0.7");
    // Replaces the opening of the link and reports failure at once, so no wait is needed before
    // the status text is checked.
    panel->ShareLink = [](const std::string&, std::function<void(bool)> done) { done(false); };
    Run("tap " + card + "/AchievementLine1/AchievementItem2");
    Run("wait 0.7");
    Run("tap " + share);
    Run(std::string("expect ") + kAchievements + "/AchievementPanel/BackImage/StatusText text The share page could not be opened.");
    Run("expect " + share + " visible true");
    EXPECT_EQ(Pref("Diamond"), 520);
}

// Overrides neither the first scene nor the catalogue, and so starts in the level screen, whose
// paths begin with Main.
class LevelCollectionTest : public testing::LevelPlayTest {
protected:
    // The tens and ones are separate labels; joined, a 4 and a 2 read 42.
    std::string Countdown() { return Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne"); }
};

TEST_F(LevelCollectionTest, TheCollectionOpensInPlayAndHoldsTheCountdown) {
    const std::string before = Countdown();
    Run("tap Main/CollectButton/BtCollect");
    // Three seconds would move a running countdown, so equal digits afterwards mean it was held.
    Run("wait 3");
    Run("expect Main/CollectDialog visible true");
    EXPECT_EQ(Countdown(), before);
    Run("key Escape");
    // Over two seconds, enough for the digits to change at least once when the countdown runs
    // again.
    Run("wait 2.2");
    Run("expect Main/CollectDialog visible false");
    EXPECT_NE(Countdown(), before);
}

}  // namespace
}  // namespace reel
