// The shop, the video offers and the reward dialog driven as a player would: through
// the automation driver on a headless engine, with the local test adverts answering.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/app/tests/HeadlessEngineTest.h"
#include "engine/base/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Panel.h"
#include "gameui/GameHead.h"
#include "services/LocalAdService.h"
#include "services/LocalServices.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"
#include "shop/FreeDiamondDialog.h"
#include "shop/RewardDialog.h"
#include "shop/RewardVideoDialog.h"
#include "shop/ShopDialog.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A play scene as the level and home screens build theirs: the head bar, a running
// question clock (here only its running flag), the four screens, and the level
// screen's answer to PlayPause.
class AdScene : public engine::Node {
public:
    // The name becomes the first part of each path that In() builds, so it must equal the name the
    // scene is registered under.
    explicit AdScene(std::string name) : Node(std::move(name)) {
        SetSize({720, 1280});
        auto* background = Add<engine::Panel>("Background", engine::Vec2{720, 1280}, engine::Color::Rgb(0x2B3F73));
        background->SetGradient(engine::Color::Rgb(0x3A5BA8), engine::Color::Rgb(0x152042));
        head = Add<GameHead>();
        head->SetOrder(8);
        shop = Add<ShopDialog>();
        offer = Add<RewardVideoDialog>();
        freeDiamonds = Add<FreeDiamondDialog>();
        reward = Add<RewardDialog>();
    }
    const char* TypeName() const override { return "AdScene"; }

    void OnCreated() override {
        head->Init();
        head->Show();
        head->ShowLevelLabel(false);
        // Opening the shop from the head bar goes through the same Show() that the tests call
        // directly.
        head->SetOnShop([this] { shop->Show(); });
        clockRunning = true;
    }
    // Listens only while the scene is shown. Register and unregister name the same object and
    // method, so that the second one finds what the first one added.
    void OnShown() override { EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, OnEvent(this, &AdScene::OnPause)); }
    void OnHidden() override {
        EnumEventSystem::UnRegisterEvent(EnumEvent::PlayPause, OnEvent(this, &AdScene::OnPause));
    }
    // No argument or 0 means run, and any other number means stop: SendEvent(PlayPause, 1) leaves
    // clockRunning false.
    void OnPause(int, const EventArgs& args) { clockRunning = args.empty() || ArgInt(args, 0, 0) == 0; }

    GameHead* head;
    bool clockRunning = false;
    ShopDialog* shop;
    RewardVideoDialog* offer;
    FreeDiamondDialog* freeDiamonds;
    RewardDialog* reward;
};

// The tests fill this by position, so the order of the fields matters: {c.ads} sets only the
// advert mode and leaves infinite mode on and the scene at Main.
struct StartOptions {
    AdsMode ads = AdsMode::Fill;
    bool infiniteEnabled = true;  // the English record's switch, which the 1001 rule reads
    std::string scene = "Main";
};

// Common ground for the screen tests. Start brings up the services and one AdScene, and the
// helpers then look at it by node path. Diamonds() reads the stored balance and HeadBalance() the
// drawn label, so a test can tell a payment that was made from one that is also shown.
class AdScreensTest : public testing::HeadlessEngineTest {
protected:
    // Called by each test and not from a set-up step, because the advert mode, the English record
    // and the scene differ by case. The config files are written before the engine and the
    // managers are created, and the advert mode is set before InitSdk.
    void Start(const StartOptions& setup) {
        MakeFolders("adscr");
        WriteShippedAssets({"texts.json", "sdk_config.json", "designer.json"});
        // Starts from the project's own country list and changes one switch in the English record,
        // so the rest of the list stays as the content folder has it.
        std::ifstream in(fs::path(REEL_SOURCE_DIR) / "content" / "config" / "countries.json");
        json countries = json::parse(in);
        for (json& record : countries["CountryList"])
            if (record["EnglishName"] == "English") record["InfiniteEnabled"] = setup.infiniteEnabled;
        std::ofstream(Assets() / "config" / "countries.json") << countries.dump();

        CreateEngine(5, true);
        ASSERT_TRUE(m_engine);
        SdkManager& hub = SdkManager::Instance();
        // The hub is a singleton shared by the tests in this process, so it is reset before this
        // test's mode is set.
        hub.ResetForTesting();
        hub.SetAdsMode(setup.ads);
        m_engine->Scenes().AddPersistent<TestVideoOverlay>();
        // A file address inside the test's own folder keeps the content lookup off the network.
        DataManager::Create("file://" + (m_dir / "no-content").string());
        LanguageManager::Create();
        hub.InitSdk();
        // The factory runs after the loop has moved on. Capturing the pointer by value is enough,
        // because it points to a string literal, which lives as long as the program.
        for (const char* name : {"Start", "Main", "Challenge"})
            m_engine->Scenes().Register(name, [name] { return std::make_unique<AdScene>(name); });
        m_engine->Scenes().Load(setup.scene);
        CreateDriver();
        m_scene = setup.scene;
        Run("wait " + std::to_string(LocalAdService::kLoadSeconds + 0.5));  // the first video loads
        // The cast gives null if the current root is not an AdScene, and the check below reports
        // that before a test uses the pointer.
        m_root = dynamic_cast<AdScene*>(m_engine->Scenes().CurrentRoot());
        ASSERT_NE(m_root, nullptr);
    }

    // A node that is not found counts as not visible, so absent and hidden look the same to the
    // caller. The ok test must come first: reply is const, and in nlohmann json operator[] with a
    // missing key on a const value is undefined.
    bool Visible(const std::string& path) {
        const json reply = m_driver->Execute("find " + path);
        return reply.value("ok", false) && reply["node"].value("visible", false);
    }
    // This really taps when the node accepts it, so it is more than a query. Both uses expect a
    // refusal; a tap that got through would change the state of the test.
    bool CanTap(const std::string& path) { return m_driver->Execute("tap " + path).value("ok", false); }
    // Path inside the scene: "ShopDialog/..." -> "Main/ShopDialog/...".
    std::string In(const std::string& path) const { return m_scene + "/" + path; }

    int Diamonds() const { return DataManager::instance->GetDiamond(); }
    std::string HeadBalance() { return Text(In("GameHead/Container/BtShop/DiamondPill/TextDiamond")); }
    bool ClockRunning() const { return m_root->clockRunning; }

    // The test advert: watched to its end, or closed a second in.
    void WatchVideo() {
        // The advert is left to end by itself. The extra 0.2 seconds leave a few frames past its
        // length for it to close, which the last check needs.
        ASSERT_TRUE(Visible("TestVideo")) << "a video should be playing";
        Run("wait " + std::to_string(TestVideoOverlay::kLength + 0.2));
        EXPECT_FALSE(Visible("TestVideo"));
    }
    void CloseVideoEarly() {
        ASSERT_TRUE(Visible("TestVideo")) << "a video should be playing";
        Run("wait 1");
        Run("tap TestVideo/BtClose");
        EXPECT_FALSE(Visible("TestVideo"));
    }
    // The second analytics service's lines named `event`.
    std::vector<json> Analytics(const std::string& event) const {
        // Keeps the order of the file, which the reward test relies on when it compares log
        // entries. Parsing without exceptions gives a discarded value for a line that is not JSON,
        // and such a line is skipped; a file that cannot be opened gives an empty list.
        std::vector<json> lines;
        std::ifstream in(m_data / kSecondAnalyticsFile);
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == event) lines.push_back(j);
        }
        return lines;
    }

    std::string m_scene;
    AdScene* m_root = nullptr;
};

// --- The free-diamond offer of the level screen ---

struct OfferCase {
    const char* label;
    AdsMode ads;
    // The tick is set when the offer opens, so true means one tap to clear it.
    bool clearTick;
    bool watch;           // watched to the end, else closed early
    // Compared with GetIsShowVideoDialog(), where true means the offer is skipped and the button
    // goes straight to the video, the reverse of what that name suggests.
    bool flagAfter;       // the offer is not shown again
    // The whole balance and not the gain: 500 at the start, 550 after one paid video.
    int diamondsAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages, where
// it would otherwise dump the bytes of the struct. The other case types below do the same.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.label; }

class FreeDiamondOfferTest : public AdScreensTest, public ::testing::WithParamInterface<OfferCase> {};

// One body serves all the cases. The offer is opened and its video button pressed, then the
// no-fill, watched and closed-early branches part. At the end the level screen's press is
// repeated, and only a case with flagAfter set goes on to the direct video and the reward dialog.
TEST_P(FreeDiamondOfferTest, OfferedUntilAcceptedWithTheTickThenTheVideoPaysThroughTheRewardDialog) {
    const OfferCase& c = GetParam();
    Start({c.ads});
    FreeDiamondDialog& offer = *m_root->freeDiamonds;
    RewardDialog& reward = *m_root->reward;

    // Called directly, because AdScene has no video button of its own to tap.
    offer.OpenFromVideoButton(reward);
    EXPECT_TRUE(Visible(In("FreeDiamondDialog"))) << "first press: the offer";
    EXPECT_FALSE(ClockRunning()) << "the offer stops the clock";
    Run("wait 0.7");
    EXPECT_EQ(Text(In("FreeDiamondDialog/BackImage/BtNoShow/NoShowTipsText")), "Don't ask me again");
    EXPECT_TRUE(Visible(In("FreeDiamondDialog/BackImage/BtNoShow/TickBox/ChooseObject")));
    if (c.clearTick) {
        Run("tap " + In("FreeDiamondDialog/BackImage/BtNoShow"));
        EXPECT_FALSE(Visible(In("FreeDiamondDialog/BackImage/BtNoShow/TickBox/ChooseObject")));
    }
    Run("tap " + In("FreeDiamondDialog/BackImage/BtVideo"));

    if (c.ads == AdsMode::NoFill) {
        EXPECT_FALSE(Visible("TestVideo"));
        // The request found nothing: the offer says so in words and stays open, and
        // the same button plays a video once one is ready.
        EXPECT_TRUE(Visible(In("FreeDiamondDialog/BackImage/NoVideo")));
        EXPECT_EQ(Text(In("FreeDiamondDialog/BackImage/NoVideo/TextNoVideo")),
                  "No video is ready right now. Please try again in a moment.");
        EXPECT_TRUE(Visible(In("FreeDiamondDialog")));
        // Turns the supply on while the offer is still open, and the second gives a video time to
        // load. This shows that the failed request did not use up the button.
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        Run("wait 1");
        Run("tap " + In("FreeDiamondDialog/BackImage/BtVideo"));
        EXPECT_TRUE(Visible("TestVideo")) << "a second try plays the video now ready";
        // Closed early on purpose, so this case still ends with 500 diamonds and the flag unset.
        CloseVideoEarly();
        Run("tap " + In("FreeDiamondDialog/BackImage/BtClose"));
        EXPECT_TRUE(ClockRunning()) << "closing the offer starts the clock again";
    } else if (c.watch) {
        WatchVideo();
        EXPECT_EQ(Diamonds(), c.diamondsAfter) << "paid before the flight";
        EXPECT_TRUE(Visible(In("FreeDiamondDialog/BackImage/DiamondFly")));
        // The stored balance is already 550 at this point, but the label in the head bar is
        // checked only after the flight has had time to end.
        Run("wait 1");
        EXPECT_FALSE(Visible(In("FreeDiamondDialog")));
        EXPECT_EQ(HeadBalance(), std::to_string(c.diamondsAfter));
        EXPECT_TRUE(ClockRunning());
    } else {
        CloseVideoEarly();
        // The closed advert has been used, so the second press needs another one loaded.
        Run("wait 1");  // the next video loads
        EXPECT_TRUE(Visible(In("FreeDiamondDialog"))) << "an early close leaves the offer open";
        Run("tap " + In("FreeDiamondDialog/BackImage/BtVideo"));
        EXPECT_TRUE(Visible("TestVideo")) << "and its button usable";
        CloseVideoEarly();
    }
    // In the ClosedEarly case the tick was left set and the flag is still false: it takes both the
    // tick and a video watched to its end to set it.
    EXPECT_EQ(DataManager::instance->GetIsShowVideoDialog(), c.flagAfter);
    EXPECT_EQ(Diamonds(), c.diamondsAfter);
    // Only ClosedEarly still has the offer open here and needs the tap on its close button below.
    // The watched offers closed themselves, and NoVideo was closed in its own branch.
    Run("wait 1");

    // The next press of the level screen's video button.
    if (Visible(In("FreeDiamondDialog"))) Run("tap " + In("FreeDiamondDialog/BackImage/BtClose"));
    offer.OpenFromVideoButton(reward);
    if (!c.flagAfter) {
        EXPECT_TRUE(Visible(In("FreeDiamondDialog"))) << "not accepted for good: the offer again";
        // Ends the test for three of the four cases; only TickKeptWatched goes on to the direct
        // video.
        return;
    }
    EXPECT_FALSE(Visible(In("FreeDiamondDialog"))) << "accepted: straight to the video";
    EXPECT_FALSE(ClockRunning()) << "play pauses for the video";
    WatchVideo();
    EXPECT_TRUE(Visible(In("RewardDialog")));
    // Worked through: the balance is 550 before this video and 600 as the dialog opens, the card
    // still reads 550, and the head bar is expected to read 600 once the dialog has closed.
    EXPECT_EQ(Diamonds(), c.diamondsAfter + FreeDiamondDialog::kDiamonds) << "the reward dialog pays as it opens";
    EXPECT_EQ(Text(In("RewardDialog/BackImage/Rows/DiamondObject/TextDiamondCount")), "x50");
    EXPECT_EQ(Text(In("RewardDialog/BackImage/DiamondPill/TextCurDiamond")), std::to_string(c.diamondsAfter));
    Run("wait 0.8");
    Run("tap " + In("RewardDialog/BackImage/BtOK"));
    EXPECT_TRUE(ClockRunning()) << "the reward dialog resumes play at once";
    Run("wait 1");
    EXPECT_FALSE(Visible(In("RewardDialog")));
    EXPECT_EQ(HeadBalance(), std::to_string(c.diamondsAfter + FreeDiamondDialog::kDiamonds));
}

// The label becomes part of the test's name, so it must be unique in its suite and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeDiamondOfferTest,
    ::testing::Values(OfferCase{"TickKeptWatched", AdsMode::Fill, false, true, true, 550},
                      OfferCase{"TickClearedWatched", AdsMode::Fill, true, true, false, 550},
                      OfferCase{"ClosedEarly", AdsMode::Fill, false, false, false, 500},
                      OfferCase{"NoVideo", AdsMode::NoFill, false, false, false, 500}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.label); });

// Straight to the video: one closed early, or one that never starts, must not leave
// the clock stopped.
TEST_F(AdScreensTest, DirectVideoThatPaysNothingResumesPlay) {
    Start({AdsMode::Fill});
    // Sets by hand what accepting the offer with the tick would have set, so the next call skips
    // the offer and starts the video.
    DataManager::instance->SetIsShowVideoDialog(true);
    m_root->freeDiamonds->OpenFromVideoButton(*m_root->reward);
    CloseVideoEarly();
    // The early close pays nothing, so no reward dialog opens whose dismissal could resume play.
    // The clock has to be released by the close itself.
    Run("wait 0.2");
    EXPECT_TRUE(ClockRunning());
    EXPECT_FALSE(Visible(In("RewardDialog")));
    SdkManager::Instance().SetAdsMode(AdsMode::NoFill);
    Run("wait 1");
    m_root->freeDiamonds->OpenFromVideoButton(*m_root->reward);
    EXPECT_FALSE(Visible("TestVideo"));
    // No video to play: the offer opens and says so, holding play while it is open.
    Run("wait 0.7");
    EXPECT_TRUE(Visible(In("FreeDiamondDialog/BackImage/NoVideo")));
    EXPECT_FALSE(ClockRunning());
    Run("tap " + In("FreeDiamondDialog/BackImage/BtClose"));
    EXPECT_TRUE(ClockRunning());
    // Neither attempt paid, so the balance is still the one the test began with.
    EXPECT_EQ(Diamonds(), 500);
}

// --- The reward dialog ---

GoodsInfo Goods(int id, int n) {
    GoodsInfo goods;
    goods.GoodsId = id;
    goods.GoodsNum = n;
    return goods;
}

// One reward and its expected effect. The cases show what an id gives: 2001 diamonds, 1001 time,
// 1002 hints and 1004 removals, while the unknown 9999 brings no grant, no row and no log entry.
struct GrantCase {
    const char* label;
    std::vector<GoodsInfo> goods;
    // True means the caller has paid already. The dialog then only shows the rows: 500 diamonds
    // still read x500, but the balance gains 0 and nothing is logged.
    bool added;
    // With this off, id 1001 grants removals in place of time: two of them give time 0 and remove
    // 2. The row shown is still AddTimeObject, and the log still says 1001.
    bool infiniteEnabled;
    // Filled by position in the cases, in this order, and compared as differences from the amounts
    // before the dialog opened.
    int diamonds, time, hint, remove;              // gains
    // Listed in the fixed order the test looks the rows up, diamonds first, and not in the order
    // of the goods.
    std::vector<std::string> rows;                 // shown rows with their counts, "Name=xN"
    // Listed in the order of the goods. For goods 1002, 2001, 1001 the log runs the same way,
    // while the rows run diamonds, time, hints.
    std::vector<std::pair<std::string, int>> logs;  // "asset:add" field and amount
};

void PrintTo(const GrantCase& c, std::ostream* os) { *os << c.label; }

class RewardGrantTest : public AdScreensTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(RewardGrantTest, GrantsByIdAsItOpensAndFliesDiamondsWhenDismissed) {
    const GrantCase& c = GetParam();
    Start({AdsMode::Fill, c.infiniteEnabled});
    DataManager& dm = *DataManager::instance;
    // Read before Show, because the reward is granted inside that call and the cases state gains,
    // not totals.
    const int diamonds = dm.GetDiamond(), time = dm.GetPropTime(), hint = dm.GetPropHint(),
              remove = dm.GetPropDeleteAnswer();
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 1);  // as the video button does before the video
    // A count and not a flag, so a close action that ran twice would show up as 2.
    int closed = 0;
    m_root->reward->Show("test", c.goods, c.added, [&] { ++closed; });

    // Everything is granted as the dialog opens, before any flight.
    EXPECT_EQ(dm.GetDiamond() - diamonds, c.diamonds);
    EXPECT_EQ(dm.GetPropTime() - time, c.time);
    EXPECT_EQ(dm.GetPropHint() - hint, c.hint);
    EXPECT_EQ(dm.GetPropDeleteAnswer() - remove, c.remove);
    // Flattens the log lines into pairs, so a field "1002" with the string value "3" becomes
    // {"1002", 3}. The uid field is left out, as it is no reward. The keys of one json object come
    // out sorted, so the expected order 1002, 2001, 1001 can match only if the goods were logged
    // on separate lines.
    std::vector<std::pair<std::string, int>> logs;
    for (const json& line : Analytics("asset:add"))
        for (const auto& [field, value] : line["params"].items())
            if (field != "uid") logs.emplace_back(field, std::stoi(value.get<std::string>()));
    EXPECT_EQ(logs, c.logs);

    Run("wait 0.8");
    const std::string rows = In("RewardDialog/BackImage/Rows/");
    const std::vector<std::pair<std::string, std::string>> all = {{"DiamondObject", "TextDiamondCount"},
                                                                  {"AddTimeObject", "AddTimeText"},
                                                                  {"HintObject", "HintText"},
                                                                  {"DeleteObject", "DeleteText"}};
    std::vector<std::string> shown;
    for (const auto& [row, text] : all)
        if (Visible(rows + row)) shown.push_back(row + "=" + Text(rows + row + "/" + text));
    EXPECT_EQ(shown, c.rows);
    EXPECT_EQ(Text(In("RewardDialog/BackImage/DiamondPill/TextCurDiamond")), std::to_string(diamonds))
        << "the card starts from the balance before the reward";
    Run("tap " + In("RewardDialog/BackImage/BtOK"));
    EXPECT_TRUE(ClockRunning()) << "play resumes as the dialog is dismissed";
    EXPECT_FALSE(CanTap(In("RewardDialog/BackImage/BtOK"))) << "one dismissal";
    // The diamond row is looked up first, so if it is shown it is at the front. The empty test
    // guards front(), which is undefined on an empty vector.
    const bool flies = !c.rows.empty() && c.rows.front().starts_with("DiamondObject");
    EXPECT_EQ(Visible(In("RewardDialog/BackImage/CoinFly")), flies);
    // Without diamonds there is no flight to wait for, so the close action has already run by the
    // end of the tap. With them the count is 0 here and 1 after the wait.
    EXPECT_EQ(closed, flies ? 0 : 1) << "the close action waits for the diamonds to land";
    Run("wait 1");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Visible(In("RewardDialog")));
    EXPECT_EQ(HeadBalance(), std::to_string(dm.GetDiamond()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardGrantTest,
    ::testing::Values(
        GrantCase{"Diamonds", {Goods(2001, 500)}, false, true, 500, 0, 0, 0, {"DiamondObject=x500"}, {{"2001", 500}}},
        GrantCase{"DiamondsAlreadyAdded", {Goods(2001, 500)}, true, true, 0, 0, 0, 0, {"DiamondObject=x500"}, {}},
        GrantCase{"TimeWithInfiniteMode", {Goods(1001, 2)}, false, true, 0, 2, 0, 0, {"AddTimeObject=x2"}, {{"1001", 2}}},
        GrantCase{"TimeWithoutInfiniteModeIsRemovals",
                  {Goods(1001, 2)},
                  false,
                  false,
                  0,
                  0,
                  0,
                  2,
                  {"AddTimeObject=x2"},
                  {{"1001", 2}}},
        GrantCase{"HintsRemovalsAndAnUnknownId",
                  {Goods(1002, 3), Goods(1004, 1), Goods(9999, 7)},
                  false,
                  true,
                  0,
                  0,
                  3,
                  1,
                  {"HintObject=x3", "DeleteObject=x1"},
                  {{"1002", 3}, {"1004", 1}}},
        GrantCase{"EverythingAtOnce",
                  {Goods(1002, 1), Goods(2001, 20), Goods(1001, 1)},
                  false,
                  true,
                  20,
                  1,
                  1,
                  0,
                  {"DiamondObject=x20", "AddTimeObject=x1", "HintObject=x1"},
                  {{"1002", 1}, {"2001", 20}, {"1001", 1}}}),
    [](const ::testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.label); });

// --- The shop ---

struct ShopCase {
    const char* label;
    AdsMode ads;
    // Has no effect in the NoFill case, where the advert mode is tested first and no video plays.
    bool watch;
    // The gain from the pack alone. The offer that follows pays another 50 when this is above 0,
    // so the Fill case ends at 600 and the other two stay at 500.
    int gain;
};

void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.label; }

class ShopVideoTest : public AdScreensTest, public ::testing::WithParamInterface<ShopCase> {};

// Follows one visit to the shop: try the pack's video, close the shop, then try the offer that
// opens in its place. Each case treats both videos the same way, so both pay or neither does.
TEST_P(ShopVideoTest, VideoPackPaysOnlyForAWatchedVideoAndClosingOffersAnother) {
    const ShopCase& c = GetParam();
    Start({c.ads});
    m_root->shop->Show();
    EXPECT_FALSE(ClockRunning()) << "the shop stops the clock";
    Run("wait 0.7");
    EXPECT_EQ(Text(In("ShopDialog/BackImage/DiamondPill/TextCurDiamond")), "500");
    // No store on this build: the packs are there, locked, and say so.
    EXPECT_EQ(Text(In("ShopDialog/BackImage/PacksPart/BtBuy/Text")), "Store unavailable");
    EXPECT_FALSE(CanTap(In("ShopDialog/BackImage/PacksPart/BtBuy")));

    Run("tap " + In("ShopDialog/BackImage/VideoPack/BtVideo"));
    if (c.ads == AdsMode::NoFill) EXPECT_FALSE(Visible("TestVideo")) << "no video: nothing happens";
    else if (c.watch) WatchVideo();
    else CloseVideoEarly();
    Run("wait 1");
    EXPECT_EQ(Diamonds(), 500 + c.gain);
    EXPECT_TRUE(Visible(In("ShopDialog"))) << "the shop stays open";
    EXPECT_EQ(Text(In("ShopDialog/BackImage/DiamondPill/TextCurDiamond")), std::to_string(500 + c.gain));
    EXPECT_EQ(HeadBalance(), std::to_string(500 + c.gain));
    // One entry in each case, NoFill too, because the press is logged before a video is asked for.
    EXPECT_EQ(Analytics("shop:click:video").size(), 1u);

    // Closing the shop offers 50 diamonds for a video; the clock stays stopped.
    Run("wait 1");
    Run("tap " + In("ShopDialog/BackImage/BtClose"));
    EXPECT_FALSE(Visible(In("ShopDialog")));
    EXPECT_TRUE(Visible(In("RewardVideoDialog")));
    // The shop releases its pause when it hides, so this checks that play is still held once the
    // offer has taken over.
    EXPECT_FALSE(ClockRunning());
    EXPECT_EQ(m_root->offer->Type(), VideoType::Shop);
    Run("wait 0.7");
    EXPECT_EQ(Text(In("RewardVideoDialog/BackImage/TextCount")), "x50");
    EXPECT_EQ(Text(In("RewardVideoDialog/BackImage/TextExplain")), "Watch a short video and get free diamonds!");
    Run("tap " + In("RewardVideoDialog/BackImage/BtWatch"));
    if (c.ads == AdsMode::NoFill) EXPECT_FALSE(Visible("TestVideo"));
    else if (c.watch) WatchVideo();
    else CloseVideoEarly();
    Run("wait 1");
    // Uses the shop's own constant, because closing the shop passes kVideoDiamonds on to the
    // offer. The literal x50 above checks what the player reads.
    const int second = c.gain > 0 ? ShopDialog::kVideoDiamonds : 0;
    EXPECT_EQ(Diamonds(), 500 + c.gain + second);
    EXPECT_EQ(Visible(In("RewardVideoDialog")), second == 0) << "a paid offer closes itself";
    if (second == 0) {
        EXPECT_TRUE(Run("find " + In("RewardVideoDialog/BackImage/BtWatch"))["node"]["interactable"])
            << "an unpaid offer can be tried again";
        // An unpaid offer stays open and goes on holding the clock, so it is closed by hand before
        // the shared checks below.
        Run("tap " + In("RewardVideoDialog/BackImage/BtClose"));
    }
    EXPECT_FALSE(Visible(In("RewardVideoDialog")));
    EXPECT_TRUE(ClockRunning());
    EXPECT_EQ(HeadBalance(), std::to_string(Diamonds()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopVideoTest,
                         ::testing::Values(ShopCase{"Fill", AdsMode::Fill, true, 50},
                                           ShopCase{"ClosedEarly", AdsMode::Fill, false, 0},
                                           ShopCase{"NoFill", AdsMode::NoFill, true, 0}),
                         [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.label); });

TEST_F(AdScreensTest, ClosingTheShopOffersAVideoOnlyWhereTheSceneHasThatOffer) {
    for (const auto& [scene, offered] : std::vector<std::pair<std::string, bool>>{
             {"Main", true}, {"Start", true}, {"Challenge", false}}) {
        SCOPED_TRACE(scene);
        // Start builds a whole engine, so the one from the pass before is taken down first.
        TearDown();
        Start({AdsMode::Fill, true, scene});
        m_root->shop->Show();
        Run("wait 0.7");
        Run("tap " + In("ShopDialog/BackImage/BtClose"));
        EXPECT_EQ(Visible(In("RewardVideoDialog")), offered);
        // Where no offer follows, closing the shop sets the clock going; in the other scenes the
        // offer holds it. The clock is therefore the opposite of offered.
        EXPECT_EQ(ClockRunning(), !offered);
    }
}

// --- How they look ---

TEST_F(AdScreensTest, EachScreenRendersForALook) {
    Start({AdsMode::Fill});
    // Saved under the build folder, and nothing here deletes them afterwards, so the pictures can
    // be looked at once the run is over.
    const fs::path shots = fs::path(REEL_TEST_BINARY_DIR) / "adscreens-shots";
    fs::create_directories(shots);
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"ShopDialog", [&] { m_root->shop->Show(); }},
        {"FreeDiamondDialog", [&] { m_root->freeDiamonds->Show(); }},
        {"RewardVideoDialog", [&] { m_root->offer->Show(VideoType::Shop, 50, false, {}); }},
        {"RewardDialog",
         [&] { m_root->reward->Show("test", {Goods(2001, 50), Goods(1001, 1), Goods(1002, 2), Goods(1004, 1)}, false, {}); }},
    };
    for (const auto& [name, open] : screens) {
        SCOPED_TRACE(name);
        open();
        Run("wait 1.2");
        const fs::path file = shots / (name + ".png");
        // A picture left by an earlier run would satisfy the check for the file even if this
        // screenshot failed, so the old one goes first.
        fs::remove(file);
        Run("screenshot " + file.string());
        ASSERT_TRUE(fs::exists(file));
        EXPECT_GT(fs::file_size(file), 20000u) << "a drawn screen, not a blank one";
        // Hidden directly, so the next picture shows its own dialog alone. Going through the
        // shop's close button would also open the video offer.
        m_engine->Scenes().Find(In(name))->SetVisible(false);
    }
}

}  // namespace
}  // namespace reel
