/*
 * Checks the player-state object and the question catalogue parser against a real headless engine
 * rather than mocks. The DataManager cases call a setter or an action, then look at the outcome
 * from several sides: the getter, the raw store, the analytics log and the TaskDone posts. Time
 * moves when a test steps frames or pins the clock, so day changes, cool-downs and video loading
 * need no real waiting. The catalogue cases at the end need no engine and feed damaged JSON
 * straight to the parser.
 */
#include "core/DataManager.h"

#include "core/tests/CoreTestSupport.h"
#include "engine/store/KeyValueStore.h"

namespace reel {
namespace {

using namespace reel::testing;
using nlohmann::json;

// Each test starts with a new engine on empty folders, which is what lets the cases below count on
// default values such as 500 diamonds.
class DataManagerTest : public EngineFixture {
protected:
    // The order matters: the base SetUp makes the engine that Engine() dereferences, and the web
    // client has to be offline before Create starts the manifest check. A failed ASSERT here makes
    // the test framework skip the test body, so the tests use dm without checking it.
    void SetUp() override {
        EngineFixture::SetUp();
        // No content network: the start-up manifest check fails at once.
        Engine().Web().SetOffline(true);
        dm = DataManager::Create("http://127.0.0.1:9");
        ASSERT_TRUE(dm);
    }
    engine::KeyValueStore& Store() { return Engine().Store(); }
    // Borrowed, not owned: nothing here deletes it. It is the same node the scene manager hands
    // out under the name "DataManager".
    DataManager* dm = nullptr;
};

// Every persisted property: its value on a fresh store, and that its setter writes
// exactly its own key (flushed or not).
TEST_F(DataManagerTest, PropertiesReadTheirDefaultsAndWriteTheirOwnKeys) {
    // These three wrap a getter's result in json so that one table column can hold numbers, flags
    // and text. The json type also matters in comparisons: true and 1 are not equal, so a flag
    // getter has to return a real bool.
    auto i = [](int v) { return json(v); };
    auto b = [](bool v) { return json(v); };
    auto s = [](std::string v) { return json(v); };
    // The row separates two views of one value. Flags show the difference: after
    // SetGuideNormal(true) the getter gives true, while the store holds the number 1.
    struct Row {
        std::string key;
        json fresh;  // what the getter gives on a fresh store
        std::function<json()> get;
        std::function<void()> set;
        json stored;  // what the store holds under key after set
        json after;  // what the getter gives after set
        bool flushed;
    };
    int back, button, font;
    // The theme getter returns its three ids together through reference arguments, so this picks
    // one out by index: 0 for back, 1 for button, anything else for font.
    auto theme = [&](int which) {
        dm->GetGameThemeType(back, button, font);
        return json(which == 0 ? back : which == 1 ? button : font);
    };
    // All rows run in this order on one store, so values set by earlier rows are still there when
    // later ones run. A new persisted property needs a row of its own here to be covered.
    const std::vector<Row> rows = {
        {"Diamond", 500, [&] { return i(dm->GetDiamond()); }, [&] { dm->SetDiamond(7); }, 7, 7, true},
        {"PropTime", 1, [&] { return i(dm->GetPropTime()); }, [&] { dm->SetPropTime(4); }, 4, 4, true},
        {"PropHint", 1, [&] { return i(dm->GetPropHint()); }, [&] { dm->SetPropHint(5); }, 5, 5, true},
        {"PropDeleteAnswer", 1, [&] { return i(dm->GetPropDeleteAnswer()); }, [&] { dm->SetPropDeleteAnswer(6); }, 6,
         6, true},
        {"EnglishCurrentChapter", 1, [&] { return i(dm->GetCurrentChapter()); }, [&] { dm->SetCurrentChapter(3); }, 3,
         3, true},
        {"EnglishCurrentLevel", 1, [&] { return i(dm->GetCurrentLevel()); }, [&] { dm->SetCurrentLevel(2); }, 2, 2,
         true},
        {"EnglishCurrentOrder", 0, [&] { return i(dm->GetCurrentOrder()); }, [&] { dm->SetCurrentOrder(3); }, 3, 3,
         true},
        {"PicPieces", 0, [&] { return i(dm->GetPicPieces()); }, [&] { dm->SetPicPieces(9); }, 9, 9, true},
        {"DialyRewarded", 0, [&] { return i(dm->GetDialyRewarded()); }, [&] { dm->SetDialyRewarded(2); }, 2, 2, true},
        {"DialyRewardedTime", "", [&] { return s(dm->GetDialyRewardedTime()); },
         [&] { dm->SetDialyRewardedTime("2026-12-23T00:00:00"); }, "2026-12-23T00:00:00", "2026-12-23T00:00:00", true},
        {"LastHomeInterstitialTime", "", [&] { return s(dm->GetLastHomeInterstitialTime()); },
         [&] { dm->SetLastHomeInterstitialTime("x"); }, "x", "x", true},
        {"FacebookGoldReceived", false, [&] { return b(dm->GetFacebookGoldReceived()); },
         [&] { dm->SetFacebookGoldReceived(true); }, 1, true, true},
        {"SP_GuideNormal", false, [&] { return b(dm->GetGuideNormal()); }, [&] { dm->SetGuideNormal(true); }, 1, true,
         true},
        {"SP_GuideNormalStep", 0, [&] { return i(dm->GetGuideNormalStep()); }, [&] { dm->SetGuideNormalStep(4); }, 4,
         4, true},
        {"SP_GuideChallenge", false, [&] { return b(dm->GetGuideChallenge()); }, [&] { dm->SetGuideChallenge(true); },
         1, true, true},
        {"SP_GuideChallengeStep", 0, [&] { return i(dm->GetGuideChallengeStep()); },
         [&] { dm->SetGuideChallengeStep(2); }, 2, 2, true},
        {"diamondfreedialogisshow", false, [&] { return b(dm->GetIsShowVideoDialog()); },
         [&] { dm->SetIsShowVideoDialog(true); }, 1, true, false},
        // Reads true while 0; writing true stores 1 and so reads false.
        {"playgamefirstweek", true, [&] { return b(dm->GetIsFirstWeek()); }, [&] { dm->SetIsFirstWeek(true); }, 1,
         false, false},
        {"dialyrewardheadiconisget", false, [&] { return b(dm->GetDialyHeadIconState()); },
         [&] { dm->SetDialyHeadIconState(true); }, 1, true, false},
        {"gamebackthemeid", 0, [&] { return theme(0); }, [&] { dm->SetThemeBackId(2); }, 2, 2, false},
        {"gamebuttonthemeid", 0, [&] { return theme(1); }, [&] { dm->SetThemeButtonId(3); }, 3, 3, false},
        {"gamefontkthemeid", 1, [&] { return theme(2); }, [&] { dm->SetThemeFontId(0); }, 0, 0, false},
        // Committed at once: an opened collection gift is never paid twice.
        {"collectgift7state", false, [&] { return b(dm->GetCollectGiftState(7)); },
         [&] { dm->SetCollectGiftState(7); }, 1, true, true},
        {"tv_NativeResVer", "1", [&] { return s(dm->GetNativeResVer()); }, [&] { dm->SetNativeResVer("9"); }, "9",
         "9", true},
    };
    // Each pass reads first and writes second. HasKey after the first read shows that asking for a
    // default does not store it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.get(), row.fresh);
        EXPECT_FALSE(Store().HasKey(row.key));
        // Clears whatever an earlier unflushed row left pending. Without it, the HasPendingChanges
        // check below would report that row's write instead of this one's.
        ASSERT_TRUE(Store().Commit());
        const json before = Store().ToJson();
        row.set();
        json expected = before;
        expected[row.key] = row.stored;
        EXPECT_EQ(Store().ToJson(), expected);  // that key, and no other
        EXPECT_EQ(row.get(), row.after);
        EXPECT_EQ(Store().HasPendingChanges(), !row.flushed);
    }
    // Another gift id is a key of its own.
    EXPECT_FALSE(dm->GetCollectGiftState(8));
}

// One call is followed through four effects: the stored balance, the commit, the analytics line
// and the TaskDone post. Gains and costs differ in event name and task kind, and an amount of 0
// raises neither a line nor a post.
TEST_F(DataManagerTest, AddDiamondLogsPostsAndChangesTheBalance) {
    // The balance is the one expected after the call. The loop seeds the store with balance minus
    // num, so the -600 case starts from -105 + 600 = 495 and the cases do not depend on each
    // other.
    struct Case {
        int num;
        const char* event;  // analytics line, or none
        int logged;
        std::vector<int> payload;  // TaskDone arguments, or none
        int balance;
    };
    const std::vector<Case> cases = {
        {0, nullptr, 0, {}, 500},
        {25, "asset:add", 25, {static_cast<int>(TaskKind::NormalCollectDiamond), 25}, 525},
        {-30, "asset:cost", 30, {static_cast<int>(TaskKind::ExtraSpendDiamond), -30}, 495},
        {-600, "asset:cost", 600, {static_cast<int>(TaskKind::ExtraSpendDiamond), -600}, -105},  // not refused
    };
    EventRecorder tasks;
    tasks.Listen(TaskEvent::TaskDone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        // The log file is read from its beginning each time and keeps the lines of earlier cases,
        // so the test compares counts and looks at the last line.
        const std::size_t linesBefore = AnalyticsLines().size();
        tasks.posts.clear();
        Store().DeleteKey("Diamond");  // so even AddDiamond(0) must write it back
        Store().SetInt("Diamond", c.balance - c.num);
        dm->AddDiamond(c.num);
        EXPECT_EQ(dm->GetDiamond(), c.balance);
        EXPECT_FALSE(Store().HasPendingChanges());
        const auto lines = AnalyticsLines();
        if (!c.event) {
            EXPECT_EQ(lines.size(), linesBefore);
            EXPECT_TRUE(tasks.posts.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_EQ(lines.back()["event"], c.event);
        // The amount is logged as positive text under the item id: spending 30 gives "30", while
        // the TaskDone payload keeps the sign as -30. The whole object is compared, so an extra
        // parameter would fail too.
        EXPECT_EQ(lines.back()["params"], (json{{"2001", std::to_string(c.logged)}}));
        EXPECT_EQ(lines.back()["time"], "2026-12-23T08:30:00");
        ASSERT_EQ(tasks.posts.size(), 1u);
        std::vector<int> payload;
        // The loop follows the real argument count, so a post with too many or too few arguments
        // also fails the comparison.
        for (std::size_t k = 0; k < tasks.posts[0].args.size(); ++k) payload.push_back(ArgInt(tasks.posts[0].args, k, -999));
        EXPECT_EQ(payload, c.payload);
    }
}

// Each prop type has its own counter starting at 3. Three hint videos bring hint to 0, while one
// each brings delete and time to 2; the later steps build on these numbers.
TEST_F(DataManagerTest, DailyVideoAllowanceResetsOnANewLocalDay) {
    EXPECT_EQ(dm->GetDropAdCount(PropType::Hint), 3);
    for (int k = 0; k < 3; ++k) dm->MinusDropAdCount(PropType::Hint);
    dm->MinusDropAdCount(PropType::Delete);
    dm->MinusDropAdCount(PropType::Time);
    EXPECT_EQ(dm->GetDropAdCount(PropType::Hint), 0);
    EXPECT_EQ(dm->GetDropAdCount(PropType::Delete), 2);
    // The fallback of -1 tells a stored 0 apart from a key that was not written.
    EXPECT_EQ(Store().GetInt("dropHintadcount", -1), 0);

    // Late the same evening: still the same day.
    Engine().Clock().Pin(*engine::ParseLocalIso("2026-12-23T23:59:00"));
    EXPECT_EQ(dm->GetDropAdCount(PropType::Hint), 0);

    // The first ask of the next day resets hint and delete, even when it asks for time.
    Engine().Clock().Pin(*engine::ParseLocalIso("2026-12-24T00:01:00"));
    // This has to be the first question after midnight. It answers 3 because the day changed,
    // although the time counter itself still stands at 2, as the last check of this block shows.
    EXPECT_EQ(dm->GetDropAdCount(PropType::Time), 3);
    EXPECT_EQ(dm->GetDropAdCount(PropType::Hint), 3);
    EXPECT_EQ(dm->GetDropAdCount(PropType::Delete), 3);
    // The time counter is never reset.
    EXPECT_EQ(dm->GetDropAdCount(PropType::Time), 2);

    // A damaged stored date counts as another day.
    dm->MinusDropAdCount(PropType::Hint);
    // The hint count was just lowered from 3 to 2, so reading 3 afterwards can come from nothing
    // but a reset.
    Store().SetString("dropadcountdayinfo", "garbage");
    EXPECT_EQ(dm->GetDropAdCount(PropType::Hint), 3);
}

// Share ids count from 1 and run one behind the chapter, wrapping after the last background. With
// six backgrounds, chapter 7 gives 6 and chapter 8 gives 1 again; chapter 1 has no predecessor and
// shares id 1 with chapter 2.
TEST_F(DataManagerTest, ShareIdCyclesThroughTheBackgrounds) {
    // The expected numbers below hold for exactly six backgrounds, so a different count stops the
    // test here.
    ASSERT_EQ(dm->Settings().ShareBgArray.size(), 6u);
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 1}, {3, 2}, {7, 6}, {8, 1}};
    for (auto [chapter, expected] : cases) {
        SCOPED_TRACE(chapter);
        dm->SetCurrentChapter(chapter);
        EXPECT_EQ(dm->GetShareId(), expected);
    }
    EXPECT_EQ(dm->GetShareBgById(1), dm->Settings().ShareBgArray[0]);
    EXPECT_EQ(dm->GetShareBgById(7), dm->Settings().ShareBgArray[0]);
    EXPECT_EQ(dm->GetShareBgById(6), dm->Settings().ShareBgArray[5]);
}

TEST_F(DataManagerTest, ItemSpritesExistOnlyForDiamondTimeAndHint) {
    const auto& sprites = dm->Settings().ItemSpriteArray;
    // The array follows its own order, not that of the ids: 2001 comes first, then 1001 and 1002.
    // An id without a sprite gives an empty string.
    EXPECT_EQ(dm->GetSpriteByItemID(2001), sprites[0]);
    EXPECT_EQ(dm->GetSpriteByItemID(1001), sprites[1]);
    EXPECT_EQ(dm->GetSpriteByItemID(1002), sprites[2]);
    EXPECT_EQ(dm->GetSpriteByItemID(1004), "");
    EXPECT_EQ(dm->GetSpriteByItemID(1003), "");
}

// Stands in for the level screen's test-video overlay.
class FakePresenter : public VideoPresenter {
public:
    // Keeps the callback instead of calling it, so the test decides when the video ends and with
    // what result. There is one slot, and a newer request replaces the older callback.
    void Present(std::string placement, std::function<void(bool)> done) override {
        placements.push_back(std::move(placement));
        pending = std::move(done);
    }
    std::vector<std::string> placements;
    std::function<void(bool)> pending;
};

TEST_F(DataManagerTest, RewardVideoNamesThePlacementAndReportsTheWatch) {
    FakePresenter presenter;
    SdkManager::Instance().SetVideoPresenter(&presenter);
    // One video at a time, each loaded (half a second of frames) before it can play.
    auto nextVideoReady = [&] {
        // 40 frames make about 0.67 seconds of engine time, enough for the half-second load. The
        // same frames also deliver the outcome of the video answered before.
        for (int i = 0; i < 40; ++i) Engine().Step(1.0 / 60);
    };
    const std::vector<std::string> expected = {"shopback", "props",   "freecoins", "levelbox", "daily_reward",
                                               "passlevel", "life",   "downpic",   "challenge", "getlife",
                                               "wheel",     "Props_ads", ""};
    // The types map to placements by position, and 12, one past the last named placement, still
    // plays but with an empty name. Null callbacks are accepted.
    for (int type = 0; type <= 12; ++type) {
        nextVideoReady();
        EXPECT_TRUE(dm->ShowRewardVideo(type, nullptr, nullptr)) << type;
        ASSERT_TRUE(presenter.pending);
        presenter.pending(false);
        // Cleared so that the next pass's check on pending proves a new Present call and not a
        // leftover callback.
        presenter.pending = nullptr;
    }
    EXPECT_EQ(presenter.placements, expected);

    EventRecorder tasks;
    tasks.Listen(TaskEvent::TaskDone);
    std::vector<std::string> order;
    tasks.posts.clear();
    // Stores how many tasks had been posted when the reward callback ran. "over:1" therefore
    // proves the order, which a plain call counter could not.
    auto over = [&] { order.push_back("over:" + std::to_string(tasks.posts.size())); };
    auto fail = [&] { order.push_back("fail"); };

    nextVideoReady();
    ASSERT_TRUE(dm->ShowRewardVideo(VideoType::Changzhu, over, fail));
    presenter.pending(true);
    Engine().Step(1.0 / 60);  // the outcome arrives with the next frame
    ASSERT_EQ(tasks.posts.size(), 1u);
    EXPECT_EQ(tasks.posts[0].args, (EventArgs{Arg(TaskKind::ExtraWatchVideo)}));
    EXPECT_EQ(order, (std::vector<std::string>{"over:1"}));  // posted before the reward

    nextVideoReady();
    ASSERT_TRUE(dm->ShowRewardVideo(VideoType::Changzhu, over, fail));
    // The first answer decides. The watch counts as failed, so "fail" is added once, the reward
    // callback stays silent and no second task is posted.
    presenter.pending(false);
    presenter.pending(true);  // a second answer is ignored
    Engine().Step(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"over:1", "fail"}));
    EXPECT_EQ(tasks.posts.size(), 1u);

    // No video ready: false and nothing ever runs.
    nextVideoReady();
    // The frames before this ran with ads filling, so the refusal comes from the mode switch and
    // not from a video still loading. The placement count stays at 13 + 2, which shows the
    // presenter was not asked.
    SdkManager::Instance().SetAdsMode(AdsMode::NoFill);
    EXPECT_FALSE(dm->ShowRewardVideo(VideoType::Shop, over, fail));
    EXPECT_EQ(presenter.placements.size(), expected.size() + 2);
    // The services hub outlives this test's local presenter, so its pointer is withdrawn before
    // the object goes out of scope.
    SdkManager::Instance().SetVideoPresenter(nullptr);
}

// The frames add up to 59 seconds, then 5 paused, then 61 frames more. If the pause counted, the
// total would pass 60 too early and the second check would fail. The one frame beyond 60 seconds
// leaves room for rounding in the summed steps.
TEST_F(DataManagerTest, InterstitialCoolDownClearsAfterSixtySecondsOfRunningTime) {
    dm->SetLevelCD(true);
    for (int f = 0; f < 59 * 60; ++f) Engine().Step(1.0 / 60);
    EXPECT_TRUE(dm->GetLevelCD());
    Engine().Pause();
    for (int f = 0; f < 5 * 60; ++f) Engine().Step(1.0 / 60);  // paused time does not count
    EXPECT_TRUE(dm->GetLevelCD());
    Engine().Resume();
    for (int f = 0; f < 61; ++f) Engine().Step(1.0 / 60);
    EXPECT_FALSE(dm->GetLevelCD());
    EXPECT_EQ(dm->GetLevelFrame(), 0.0);
}

// Before a catalogue is set, lookups give null and the highest chapter is 0, so callers have to
// check the pointer.
TEST_F(DataManagerTest, WithoutACatalogueLookupsFindNothing) {
    EXPECT_EQ(dm->GetLevelAsset(), nullptr);
    EXPECT_EQ(dm->GetLevelData(1, 1, 1), nullptr);
    EXPECT_EQ(dm->GetLevelData(0), nullptr);
    EXPECT_EQ(dm->GetMaxChapter(), 0);

    auto catalogue = LevelConfig::FromJson(Catalogue(2), "test");
    ASSERT_TRUE(catalogue);
    dm->SetLevelAsset(std::make_shared<const LevelConfig>(std::move(*catalogue)));
    ASSERT_NE(dm->GetLevelData(2, 4, 3), nullptr);
    // The fixture numbers questions from 0 with 12 per chapter and 3 per level, so chapter 2,
    // level 4, order 3 is 12 + 9 + 2 = 23. The one-argument lookup goes by ID, and 13 is the
    // second question of chapter 2.
    EXPECT_EQ(dm->GetLevelData(2, 4, 3)->ID, 23);
    EXPECT_EQ(dm->GetLevelData(2, 4, 4), nullptr);  // the end-of-level test
    EXPECT_EQ(dm->GetLevelData(13)->Chapter, 2);
    EXPECT_EQ(dm->GetMaxChapter(), 2);
}

TEST_F(DataManagerTest, CreateKeepsOneLongLivedInstance) {
    EXPECT_EQ(DataManager::instance, dm);
    EXPECT_EQ(DataManager::Create(), dm);
    Engine().Scenes().Register("Start", [] { return std::make_unique<engine::Node>("Start"); });
    Engine().Scenes().Load("Start");
    // Load only queues the scene; the step carries out the switch, after which the same object
    // must still be found.
    Engine().Step(1.0 / 60);
    EXPECT_EQ(Engine().Scenes().Persistent("DataManager"), dm);
    // Missing designer settings fall back to the built-in ones.
    EXPECT_EQ(dm->Settings().PropHintCost, 40);
    // The root is built from the address given to the first Create. The later call without an
    // address returned the same instance and left this unchanged.
    EXPECT_EQ(dm->Places().RemoteRoot(), "http://127.0.0.1:9/prod/com.reelquiz.game");
}

// Each bad record is dropped on its own. Positions equal IDs here, so breaking entries 1 to 6 of
// the twelve leaves 0 and 7 to 11, while the unknown key in entry 0 does no harm.
TEST(LevelConfigTest, MalformedRecordsAreSkippedAndTheRestKept) {
    json catalogue = Catalogue(1);
    auto& list = catalogue["LevelList"];
    list[0]["Extra"] = "ignored";
    list[1].erase("ID");
    list[2]["Answer"] = "not a list";
    list[3]["Tips"] = 5;
    // An empty answer list is refused as well, so a question that was kept has at least one
    // answer.
    list[4]["Answer"] = json::array();
    list[5] = "not an object";
    list[6]["Chapter"] = "1";
    const auto parsed = LevelConfig::FromJson(catalogue, "fixture");
    ASSERT_TRUE(parsed);
    std::vector<int> ids;
    for (const auto& item : parsed->LevelList) ids.push_back(item.ID);
    EXPECT_EQ(ids, (std::vector<int>{0, 7, 8, 9, 10, 11}));
    EXPECT_EQ(parsed->LevelList[0].Answer, (std::vector<std::string>{"right 0", "wrong"}));
    EXPECT_EQ(parsed->LevelList[0].ImageTips, "pic-0");

    // Unlike a bad record, a bad outer shape fails the whole parse: no LevelList, text that is not
    // JSON, or a bundle without the requested name, even though the catalogue inside still holds
    // good records.
    EXPECT_FALSE(LevelConfig::Parse("{\"Levels\": []}", "fixture"));
    EXPECT_FALSE(LevelConfig::Parse("not json", "fixture"));
    const auto bundle = Bytes(json{{"OtherLevel", catalogue}}.dump());
    EXPECT_FALSE(LevelConfig::FromBundle(bundle, "EnglishLevel", "fixture"));
}

TEST(LevelConfigTest, ChapterTitlesAreReadAndABrokenOneIsSkipped) {
    json catalogue = Catalogue(2);
    EXPECT_EQ(LevelConfig::FromJson(catalogue, "fixture")->TitleOf(1), "") << "an older catalogue names no chapters";
    // Chapter numbers must be numbers here too. The entry with "2" as text is skipped and the next
    // one supplies the title for chapter 2, so three entries give a list of two.
    catalogue["ChapterList"] = json::array({json{{"Chapter", 1}, {"Title", "Blockbuster Night"}},
                                            json{{"Chapter", "2"}, {"Title", "Cartoon Carnival"}},
                                            json{{"Chapter", 2}, {"Title", "Cartoon Carnival"}}});
    const auto parsed = LevelConfig::FromJson(catalogue, "fixture");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->TitleOf(1), "Blockbuster Night");
    EXPECT_EQ(parsed->TitleOf(2), "Cartoon Carnival");
    EXPECT_EQ(parsed->TitleOf(3), "");
    EXPECT_EQ(parsed->ChapterList.size(), 2u);
    // Titles are optional, unlike LevelList: a value of the wrong type leaves the title list empty
    // and keeps all 2 x 4 x 3 = 24 questions.
    catalogue["ChapterList"] = "not a list";
    const auto untitled = LevelConfig::FromJson(catalogue, "fixture");
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->LevelList.size(), 24u) << "a broken title list costs no question";
    EXPECT_TRUE(untitled->ChapterList.empty());
}

}  // namespace
}  // namespace reel
