// The level screen's layout and keys: answer rows for every number of answers, Escape
// on stacked dialogs, the keyboard, and what a video button says when no video is ready.
#include <algorithm>
#include <functional>
#include <optional>

#include "engine/render/TextRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/AccessibilityOptions.h"
#include "gameui/DialogBase.h"
#include "gameui/tests/LayoutCheck.h"
#include "level/AnswerBoard.h"
#include "level/AnswerItem.h"
#include "level/tests/LevelFixture.h"
#include "services/SdkManager.h"

namespace reel {
namespace {

using testing::LevelPlayTest;
using nlohmann::json;

// Level 1-1 asks 2, then 4, then 3 answers; level 1-2 asks 4, 3, 2; the rest have 4.
json MixedCatalogue() {
    json catalogue = testing::MakeCatalogue();
    const int counts[] = {2, 4, 3, 4, 3, 2};
    json& list = catalogue["EnglishLevel"]["LevelList"];
    for (int i = 0; i < 6; ++i) {
        json answers = json::array();
        for (int a = 0; a < counts[i]; ++a) answers.push_back(list[i]["Answer"][a]);
        list[i]["Answer"] = answers;
    }
    return catalogue;
}

class AnswerLayoutTest : public LevelPlayTest {
protected:
    json Catalogue() const override { return MixedCatalogue(); }

    // The shown answer buttons' rectangles on the canvas.
    std::vector<engine::Rect> ShownButtons() {
        std::vector<engine::Rect> rects;
        for (int i = 1; i <= 4; ++i) {
            const json node = Run("find Main/AnswerBoard/AnswerItem" + std::to_string(i) + "/BtSelf")["node"];
            if (!node["visible"]) continue;
            const auto r = node["rect"];
            rects.push_back({r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
        }
        return rects;
    }

    void ExpectNoOverlap(std::size_t count, const std::string& when) {
        const std::vector<engine::Rect> rects = ShownButtons();
        ASSERT_EQ(rects.size(), count) << when;
        const json banner = Run("find Main/QuestionBoard/ImgStates")["node"]["rect"];
        const float bannerBottom = banner[1].get<float>();
        // Evenly spaced: the same gap between every two neighbouring rows.
        std::vector<engine::Rect> rows = rects;
        std::sort(rows.begin(), rows.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.y > b.y; });
        for (std::size_t i = 2; i < rows.size(); ++i)
            EXPECT_NEAR(rows[i - 1].y - (rows[i].y + rows[i].h), rows[0].y - (rows[1].y + rows[1].h), 1.0f)
                << when << ": rows " << i - 1 << " and " << i << " are not spaced like the first two";
        for (std::size_t a = 0; a < rects.size(); ++a) {
            EXPECT_LT(rects[a].y + rects[a].h, bannerBottom) << when << ": button under the banner";
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const bool apart = rects[a].y >= rects[b].y + rects[b].h || rects[b].y >= rects[a].y + rects[a].h;
                EXPECT_TRUE(apart) << when << ": buttons " << a << " and " << b << " overlap";
            }
        }
    }
};

TEST_F(AnswerLayoutTest, RowsFitTheNumberOfAnswersEveryTimeAndAfterARetry) {
    const std::size_t level1[] = {2, 4, 3};
    for (int order = 1; order <= 3; ++order) {
        Run("wait 0.8");  // the buttons have grown to their size
        ExpectNoOverlap(level1[order - 1], "level 1-1 question " + std::to_string(order));
        AnswerRight(order);
    }
    GoOnAfterLevel(false);
    // Level 1-2: 4 answers, then 3; a wrong answer there and a retry return to 4, then
    // the 3 and 2 that follow are laid out afresh.
    Run("wait 0.8");
    ExpectNoOverlap(4, "level 1-2 question 1");
    AnswerRight(1);
    Run("wait 0.8");
    ExpectNoOverlap(3, "level 1-2 question 2");
    Run("tap " + ButtonWith("Wrong A"));
    Run("wait 2.6");  // the reveal, then "no thanks" shows after a second
    Run("tap Main/LevelResults/RecoveryDialog/BackImage/BtNo");
    Run("wait 0.8");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 0.8");
    ExpectNoOverlap(4, "level 1-2 question 1 after a retry");
    AnswerRight(1);
    AnswerRight(2);
    Run("wait 0.8");
    ExpectNoOverlap(2, "level 1-2 question 3");
}

TEST_F(LevelPlayTest, KeysPressTheAnswersInScreenOrderAndShowTheirNumbers) {
    Run("expect Main/AnswerBoard/AnswerItem1/BtSelf/TextKey visible false");
    // Which button is on top depends on the shuffle; key 1 presses that one.
    std::string top;
    float topY = -1e9f;
    for (int i = 1; i <= 4; ++i) {
        const json node = Run("find Main/AnswerBoard/AnswerItem" + std::to_string(i) + "/BtSelf")["node"];
        if (node["rect"][1].get<float>() > topY) {
            topY = node["rect"][1].get<float>();
            top = "Main/AnswerBoard/AnswerItem" + std::to_string(i);
        }
    }
    const std::string title = Text(top + "/BtSelf/TextAnswer");
    Run("key 1");
    Run("expect " + top + "/BtSelf/TextKey text 1");
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), title == "Film 0" ? 502 : 500);
    if (title != "Film 0") {
        Run("expect Main/LevelResults/FailDialog visible true");
        Run("wait 0.7");
        Run("key Escape");  // the fail dialog has no back: it stays
        Run("expect Main/LevelResults/FailDialog visible true");
        Run("key Tab");
        Run("key Return");  // the first button in reading order: retry
        Run("expect Main/LevelResults/FailDialog visible false");
        Run("wait 1");
    }
    // H: the hint answers the shown question.
    const int order = MainManager::instance->m_nOrder;
    Run("key h");
    Run("wait 1.5");
    EXPECT_EQ(MainManager::instance->m_nOrder, order + 1);
}

engine::Rect RectOf(const json& node) {
    const json& r = node["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

// The buttons above the picture stay clear of its card and frame, of the head bar and
// of each other, and the card ends above the answers.
TEST_F(LevelPlayTest, TheButtonsAboveThePictureKeepClearOfItsCard) {
    const char* buttons[] = {"Main/TaskIcon/BtIconGO", "Main/CollectButton/BtCollect",
                             "Main/CollectButton/BtCollect/LabelPill"};
    // The frame counts where it stands even when a text-only question hides it.
    const char* others[] = {"Main/QuestionBoard/ImgBack", "Main/QuestionBoard/BtBigImage",
                            "Main/GameHead/Container/BtShop", "Main/GameHead/Container/LevelPill"};
    for (const char* button : buttons) {
        const engine::Rect mine = RectOf(Run(std::string("find ") + button)["node"]);
        for (const char* other : others)
            EXPECT_TRUE(Apart(mine, RectOf(Run(std::string("find ") + other)["node"]))) << button << " meets " << other;
    }
    EXPECT_TRUE(Apart(RectOf(Run("find Main/TaskIcon/BtIconGO")["node"]),
                      RectOf(Run("find Main/CollectButton/BtCollect")["node"])));
    const engine::Rect card = RectOf(Run("find Main/QuestionBoard/ImgBack")["node"]);
    const engine::Rect tip = RectOf(Run("find Main/QuestionBoard/TipsImage")["node"]);
    EXPECT_GE(tip.y, card.y) << "the tip leaves the card";
    for (int i = 1; i <= 4; ++i) {
        const engine::Rect answer = RectOf(Run("find Main/AnswerBoard/AnswerItem" + std::to_string(i) + "/BtSelf")["node"]);
        EXPECT_GE(card.y, answer.y + answer.h) << "the card runs behind answer " << i;
    }
}

// Tab on the level screen goes as the eye does: the head bar, the buttons above the
// picture, the answers from the top down, then the props in the column at their right.
TEST_F(LevelPlayTest, TabTakesTheAnswersTopDownBeforeTheProps) {
    std::vector<std::string> ringed;
    for (int i = 0; i < 20; ++i) {
        Run("key Tab");
        const json dump = Run("dump");
        std::string at;
        for (const json& node : dump["nodes"]) {
            const std::string path = node["path"];
            if (path.ends_with("/FocusRing") && node["visible"].get<bool>()) at = path.substr(0, path.size() - 10);
        }
        if (!ringed.empty() && at == ringed.front()) break;
        ringed.push_back(at);
    }
    ASSERT_FALSE(ringed.empty());
    EXPECT_EQ(ringed.front(), "Main/GameHead/Container/BtShop");
    std::vector<float> answerTops;
    std::size_t firstAnswer = ringed.size(), lastAnswer = 0, firstProp = ringed.size(), lastHead = 0;
    for (std::size_t i = 0; i < ringed.size(); ++i) {
        if (ringed[i].starts_with("Main/AnswerBoard/")) {
            firstAnswer = std::min(firstAnswer, i);
            lastAnswer = i;
            answerTops.push_back(RectOf(Run("find " + ringed[i])["node"]).y);
        }
        if (ringed[i].starts_with("Main/PropButtons/")) firstProp = std::min(firstProp, i);
        if (ringed[i].starts_with("Main/TaskIcon/") || ringed[i].starts_with("Main/CollectButton/")) lastHead = i;
    }
    ASSERT_EQ(answerTops.size(), 4u);
    EXPECT_EQ(lastAnswer - firstAnswer, 3u) << "the answers are not one after another";
    EXPECT_TRUE(std::is_sorted(answerTops.rbegin(), answerTops.rend())) << "the answers are not top down";
    EXPECT_LT(lastHead, firstAnswer);
    EXPECT_GT(firstProp, lastAnswer);
    EXPECT_LT(firstProp, ringed.size()) << "no prop is reached";
}

// With the key numbers shown, a long title at the largest text size shrinks beside its
// number instead of running into it, and takes the whole width again without them.
TEST_F(LevelPlayTest, AKeyNumberAndALongTitleKeepApartAtTheLargestText) {
    m_engine->Text().SetLook({1.5f, true});
    auto* item = m_engine->Scenes().Find("Main")->FindAs<AnswerItem>("AnswerBoard/AnswerItem1");
    ASSERT_NE(item, nullptr);
    auto* title = item->FindAs<engine::Label>("BtSelf/TextAnswer");
    title->SetText("Once Were Warriors");
    const engine::Rect whole = title->WorldBounds();
    for (int number : {3, 0}) {
        item->ShowKeyNumber(number);
        m_engine->Render();
        const std::vector<std::string> faults = testing::LayoutFaults(*item);
        EXPECT_TRUE(faults.empty()) << number << ": " << (faults.empty() ? "" : faults.front());
    }
    EXPECT_EQ(title->WorldBounds(), whole);
}

// Every card the level screen can open ends above the advert banner along the bottom
// and inside the canvas, so no button of it hides under the banner.
TEST_F(LevelPlayTest, EveryDialogCardClearsTheBanner) {
    const json banner = m_driver->Execute("find TestBanner");
    ASSERT_TRUE(banner.value("ok", false));
    const engine::Rect strip = RectOf(banner["node"]);
    std::vector<const DialogBase*> dialogs;
    const std::function<void(const engine::Node&)> collect = [&](const engine::Node& node) {
        if (const auto* dialog = dynamic_cast<const DialogBase*>(&node)) dialogs.push_back(dialog);
        for (const auto& child : node.Children()) collect(*child);
    };
    collect(*m_engine->Scenes().Find("Main"));
    ASSERT_FALSE(dialogs.empty());
    for (const DialogBase* dialog : dialogs) {
        const engine::Rect card = dialog->BackImage()->WorldBounds();
        EXPECT_GE(card.y, strip.y + strip.h) << dialog->Name() << " runs under the banner";
        EXPECT_LE(card.y + card.h, 640.0f) << dialog->Name() << " leaves the canvas";
    }
}

// The second-chance offer counts down from the moment it opens: its ring is already on
// the offer, so Return takes it without a Tab first.
TEST_F(LevelPlayTest, ReturnTakesTheSecondChanceOfferAtOnce) {
    AnswerRight(1);
    Run("wait 0.8");
    Run("tap " + ButtonWith("Wrong A"));
    Run("wait 2");
    Run("expect Main/LevelResults/RecoveryDialog visible true");
    Run("key Return");
    Run("expect TestVideo visible true");
}

TEST_F(LevelPlayTest, EscapeClosesTheTopmostDialogFirst) {
    DataManager::instance->SetPropHint(0);
    DataManager::instance->SetDiamond(0);
    Run("tap Main/PropButtons/BtPropHint");
    Run("wait 0.7");
    Run("expect Main/NoPropDialog visible true");
    // A playing video takes Escape before the offer beneath it: closed early, no hint.
    Run("tap Main/NoPropDialog/BackImage/BtVideo");
    Run("expect TestVideo visible true");
    Run("wait 1");
    Run("key Escape");
    Run("expect TestVideo visible false");
    Run("expect Main/NoPropDialog visible true");
    Run("key Escape");
    Run("expect Main/NoPropDialog visible false");
    EXPECT_EQ(Pref("PropHint"), 0);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 0");
    // With nothing open the keys play again.
    Run("key 1");
    Run("expect Main/AnswerBoard/AnswerItem1/BtSelf interactable false");
}

struct NoVideoCase {
    const char* name;
    std::vector<std::string> open;  // driver commands that bring up the video button
    std::string dialog;             // the dialog that must say so and stay open
    std::string button;             // its video button
};

const NoVideoCase kNoVideo[] = {
    {"PropOffer", {"tap Main/PropButtons/BtPropHint"}, "Main/NoPropDialog", "BtVideo"},
    {"SecondChance", {"right", "wait 1.5", "wrong", "wait 1.5"}, "Main/LevelResults/RecoveryDialog", "BtRecovery"},
    {"Skip",
     {"wrong", "wait 1.5", "wait 0.7", "tap Main/LevelResults/FailDialog/BackImage/BtRetry", "wait 1", "wrong",
      "wait 1.5"},
     "Main/LevelResults/FailDialog",
     "BtSkip"},
    {"ChapterReward",
     {"level4", "right", "wait 1.5", "right", "wait 1.5", "right", "wait 1.5"},
     "Main/LevelResults/ChapterRewardDialog",
     "BtVideo"},
};

class NoVideoTest : public LevelPlayTest, public ::testing::WithParamInterface<NoVideoCase> {
protected:
    void TestBody() override {}
};

TEST_P(NoVideoTest, AVideoButtonSaysNoVideoIsReadyAndKeepsTheChoice) {
    const NoVideoCase& c = GetParam();
    DataManager::instance->SetPropHint(0);
    DataManager::instance->SetDiamond(0);
    SdkManager::Instance().SetAdsMode(AdsMode::NoFill);
    Run("wait 1");
    // Nothing advertises a video that cannot play.
    Run("expect Main/PropButtons/BtPropHint/AdTipsPart visible false");
    Run("expect Main/PropButtons/BtAd/AdTag visible false");
    for (const std::string& step : c.open) {
        if (step == "level4") {
            m_engine->Store().SetInt("EnglishCurrentLevel", 4);
            m_engine->Store().SetInt("PicPieces", 3);
            m_engine->Store().Commit();
            Restart();
            SdkManager::Instance().SetAdsMode(AdsMode::NoFill);
            Run("wait 1");
        } else if (step == "right" || step == "wrong") {
            DataManager* dm = DataManager::instance;
            const LevelItem* item =
                dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), MainManager::instance->m_nOrder);
            ASSERT_NE(item, nullptr);
            Run("tap " + ButtonWith(step == "right" ? item->Answer[0] : item->Answer[1]));
        } else {
            Run(step);
        }
    }
    Run("wait 0.7");
    Run("tap " + c.dialog + "/BackImage/" + c.button);
    Run("expect TestVideo visible false");
    Run("expect " + c.dialog + " visible true");
    Run("expect " + c.dialog + "/BackImage/NoVideo visible true");
    Run("expect " + c.dialog + "/BackImage/NoVideo/TextNoVideo text No video is ready right now. Please try again in a "
                               "moment.");
    Run("expect " + c.dialog + "/BackImage/" + c.button + " interactable true");
    // Once a video is ready the same button plays it.
    SdkManager::Instance().SetAdsMode(AdsMode::Fill);
    Run("wait 1");
    Run("tap " + c.dialog + "/BackImage/" + c.button);
    Run("expect TestVideo visible true");
}

INSTANTIATE_TEST_SUITE_P(Buttons, NoVideoTest, ::testing::ValuesIn(kNoVideo),
                         [](const ::testing::TestParamInfo<NoVideoCase>& info) { return info.param.name; });

void PrintTo(const NoVideoCase& c, std::ostream* out) { *out << c.name; }

}  // namespace
}  // namespace reel

namespace reel {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stand-ins answer on game time in headless runs: the same play with the same seed
// writes the same analytics, sign-in included, in a fresh data folder each time.
class OnlineRunTest : public LevelPlayTest {
protected:
    bool Offline() const override { return false; }
};

TEST_F(OnlineRunTest, TheSameHeadlessRunWritesTheSameAnalytics) {
    auto play = [this](const std::filesystem::path& data) {
        m_driver.reset();
        m_engine.reset();
        m_data = data;
        SkipTutorial();
        StartGame();
        AnswerRight(1);
        Run("wait 2");
        std::string all;
        for (const char* file : {"analytics-social.jsonl", "analytics-second.jsonl", "analytics-cloud.jsonl"})
            all += ReadAll(data / file);
        return all;
    };
    const std::string first = play(m_dir / "run-a");
    const std::string second = play(m_dir / "run-b");
    EXPECT_NE(first.find("\"login\""), std::string::npos) << "the sign-in reports within the run";
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace reel

namespace reel {
namespace {

class KeyboardTutorialTest : public testing::LevelPlayTest {
protected:
    bool WithTutorial() const override { return true; }
};

// A player on the keyboard alone gets through the tutorial: Return does what a tap on
// the overlay does, and at the answer step presses the raised right answer.
TEST_F(KeyboardTutorialTest, ReturnWalksThroughTheTutorial) {
    Run("expect Main/GuideManager/Step1 visible true");
    Run("expect Main/GuideManager/Step1/TextTap text 👆 Tap or press Return to continue");
    for (int step = 2; step <= 4; ++step) {
        Run("key Return");
        EXPECT_EQ(DataManager::instance->GetGuideNormalStep(), step);
    }
    Run("key 1");  // the answers wait under the overlay
    Run("key Return");
    Run("wait 1.5");
    EXPECT_EQ(DataManager::instance->GetGuideNormalStep(), 5);
    EXPECT_EQ(Pref("Diamond"), 502) << "the raised right answer was pressed";
}

}  // namespace
}  // namespace reel

namespace reel {
namespace {

// The tutorial with the packaged animation clips, so the hand can tap.
class HandTutorialTest : public KeyboardTutorialTest {
protected:
    void SetUp() override {
        MakeFolders("level");
        FreshInstall();
        if (!HasFatalFailure()) StartGame();
    }
    void FreshInstall() {
        std::filesystem::remove_all(m_dir);
        PrepareFiles();
        std::filesystem::create_directory_symlink(std::filesystem::path(REEL_ASSETS_DIR) / "anim", Assets() / "anim");
    }
};

// The pointing hand of the answer step taps on its point, or under reduced motion stands
// still there, and follows a change of the setting at once; the tutorial goes on the same.
TEST_F(HandTutorialTest, UnderReducedMotionTheHandStandsStillOnItsPoint) {
    struct Case {
        bool reduced;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        ApplyAccessibility(*m_engine, {0, false, c.reduced});
        for (int step = 2; step <= 4; ++step) Run("key Return");
        auto* hand = m_engine->Scenes().Find("Main")->FindAs<engine::AnimationPlayer>("GuideManager/Hand");
        ASSERT_NE(hand, nullptr);
        // Over one whole tap (1.2 s), does the hand leave where it stood?
        const auto moves = [&] {
            const engine::Vec2 first = hand->Position();
            bool moved = false;
            for (int i = 0; i < 12; ++i) {
                Run("wait 0.1");
                moved = moved || !(hand->Position() == first);
            }
            return moved;
        };
        EXPECT_TRUE(hand->EffectivelyVisible());
        std::optional<engine::Vec2> point;
        if (c.reduced) point = hand->Position();
        EXPECT_EQ(hand->IsPlaying(), !c.reduced);
        EXPECT_EQ(moves(), !c.reduced) << "the hand taps only with full motion";
        EXPECT_EQ(m_engine->Tweens().EndlessCount(), 0u);

        // The setting flipped while the hand is up.
        ApplyAccessibility(*m_engine, {0, false, !c.reduced});
        Run("wait 0.05");
        if (!point) point = hand->Position();
        EXPECT_EQ(hand->IsPlaying(), c.reduced);
        EXPECT_EQ(moves(), c.reduced);
        ApplyAccessibility(*m_engine, {0, false, true});
        Run("wait 0.05");
        EXPECT_FALSE(hand->IsPlaying());
        EXPECT_EQ(hand->Position(), *point) << "stopped off its point";
        EXPECT_FLOAT_EQ(hand->Scale().x, 1.0f);
        EXPECT_FALSE(moves());

        Run("key Return");
        Run("wait 1.5");
        EXPECT_EQ(DataManager::instance->GetGuideNormalStep(), 5);
        EXPECT_FALSE(hand->Visible());
        if (c.reduced) {
            // Again from a fresh install for the other case.
            m_driver.reset();
            m_engine.reset();
            FreshInstall();
            StartGame();
        }
    }
}

}  // namespace
}  // namespace reel
