// Every screen and dialog at the largest text size with high contrast and reduced motion:
// no text leaves its box or runs into another one, and nothing loops on screen.
#include <cstdlib>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Panel.h"
#include "engine/tween/TweenManager.h"
#include "gameui/AccessibilityDialog.h"
#include "gameui/AccessibilityOptions.h"
#include "gameui/DialogBase.h"
#include "gameui/tests/LayoutCheck.h"
#include "infinite/tests/InfiniteFixture.h"
#include "core/DataManager.h"
#include "level/MainManager.h"
#include "rewards/DialyRewardDialog.h"

namespace reel {
namespace {

void CollectDialogs(engine::Node& node, std::vector<DialogBase*>& out) {
    if (auto* dialog = dynamic_cast<DialogBase*>(&node)) out.push_back(dialog);
    for (const auto& child : node.Children()) CollectDialogs(*child, out);
}

class LargeTextLayoutTest : public testing::InfiniteRunTest {
protected:
    void SeedStore() override {
        auto store = engine::KeyValueStore::Open(m_dir / "data" / "prefs.db");
        SaveAccessibility(*store, Options());
        // A player past the tutorial, so the level screen opens on its question.
        store->SetInt("SP_GuideNormal", 1);
        ASSERT_TRUE(store->Commit());
    }
    virtual AccessibilityOptions Options() const { return {2, true, true}; }

    void Apply() {
        ApplyStoredAccessibility(*m_engine);
        m_engine->Scenes().Register("Main", [] { return std::make_unique<MainManager>(); });
    }

    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("REEL_LAYOUT_SHOTS")) Run("screenshot " + std::string(dir) + "/" + name + ".png");
    }

    std::vector<std::string> GrowthFaults(engine::Node& root, const std::string& where) {
        return testing::GrowthFaults(*m_engine, root, m_engine->Text().Look(), where);
    }

    // The screen as it stands, then each of its dialogs opened on it in turn.
    std::vector<std::string> CheckScene(const std::string& scene) {
        std::vector<std::string> faults;
        const auto add = [&faults](const std::vector<std::string>& found) {
            faults.insert(faults.end(), found.begin(), found.end());
        };
        Run("wait 0.3");
        for (engine::Node* root : m_engine->Scenes().Roots()) add(GrowthFaults(*root, scene));
        Shot(scene);
        std::vector<DialogBase*> dialogs;
        for (engine::Node* root : m_engine->Scenes().Roots()) CollectDialogs(*root, dialogs);
        for (DialogBase* dialog : dialogs) {
            const std::string name = testing::NodePath(*dialog);
            // Opened from where it lives: a dialog inside a hidden one is shown with it.
            std::vector<engine::Node*> opened;
            for (engine::Node* n = dialog->Parent(); n; n = n->Parent())
                if (!n->Visible()) {
                    n->SetVisible(true);
                    opened.push_back(n);
                }
            if (auto* daily = dynamic_cast<DialyRewardDialog*>(dialog)) daily->Show();
            else dialog->ShowPanelEvent();
            Run("wait 0.7");
            add(GrowthFaults(*dialog, name));
            std::string file = name;
            std::replace(file.begin(), file.end(), '/', '_');
            Shot(file);
            dialog->Hide();
            for (engine::Node* n : opened) n->SetVisible(false);
        }
        return faults;
    }
};

TEST_F(LargeTextLayoutTest, EveryScreenAndDialogKeepsItsTextsInsideAndApart) {
    Apply();
    std::vector<std::string> faults = CheckScene("Start");
    m_engine->Scenes().Load("Main");
    Run("wait 1.5");
    for (const std::string& f : CheckScene("Main")) faults.push_back(f);
    m_engine->Scenes().Load("Infinite");
    Run("wait 1.5");
    for (const std::string& f : CheckScene("Infinite")) faults.push_back(f);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The sign-in card ends a little under the lowest button the day shows, at any text size.
TEST_F(LargeTextLayoutTest, TheDailyRewardCardFitsWhatTheDayShows) {
    Apply();
    auto* daily = m_engine->Scenes().Find("Start")->FindAs<DialyRewardDialog>("DialyRewardDialog");
    ASSERT_NE(daily, nullptr);
    struct Case {
        int claimedDays;
        const char* lowest;  // the button at the foot of the card
    };
    const Case cases[] = {{2, "VideoPart/BtNoThanks"}, {3, "CollectPart/BtCollect"}, {6, "CollectPart/BtCollect"}, {4, "VideoPart/BtNoThanks"}};
    for (const Case& c : cases) {
        DataManager::instance->SetDialyRewarded(c.claimedDays);
        // Shown again over itself: closing it would start the home screen's next greeting.
        daily->Show();
        Run("wait 2");  // "no thanks" shows a moment after the rest
        const engine::Rect card = daily->BackImage()->WorldBounds();
        auto* lowest = daily->BackImage()->Find(c.lowest);
        ASSERT_NE(lowest, nullptr) << c.lowest;
        EXPECT_TRUE(lowest->EffectivelyVisible()) << c.claimedDays;
        const float gap = lowest->WorldBounds().y - card.y;
        EXPECT_GT(gap, 10.0f) << c.claimedDays;
        EXPECT_LT(gap, 80.0f) << c.claimedDays << ": the card runs on empty below its buttons";
        // The title ribbon and the close button stay on the fitted card's top edge.
        const engine::Rect title = daily->BackImage()->Find("TitleRibbon")->WorldBounds();
        EXPECT_NEAR(title.y + title.h * 0.5f, card.y + card.h, 1.0f) << c.claimedDays;
    }
}

// The button the focus ring is on, by path; empty when none.
std::string RingedPath(const nlohmann::json& dump) {
    const std::string tail = "/FocusRing";
    for (const auto& node : dump["nodes"]) {
        const std::string path = node["path"];
        if (path.size() > tail.size() && path.ends_with(tail) && node["visible"].get<bool>())
            return path.substr(0, path.size() - tail.size());
    }
    return {};
}

// From the home screen into both modes by keyboard alone: Tab to the button, Return.
TEST_F(LargeTextLayoutTest, TheHomeButtonsAreReachedByTabAndPressedByReturn) {
    Apply();
    Run("wait 2");  // the sign-in is claimed: the home panel is up with nothing over it
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {{"Start/HomePart/PlayGroup/BtPlay", "Main"}, {"Start/HomePart/BtInfiniteMode", "Infinite"}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        for (int i = 0; i < 30 && (seen.empty() || seen.back() != c.button); ++i) {
            Run("key Tab");
            seen.push_back(RingedPath(Run("dump")));
        }
        ASSERT_EQ(seen.back(), c.button);
        // Reading order: the head bar's diamonds (top left) come first.
        EXPECT_EQ(seen.front(), "Start/GameHead/Container/BtShop");
        // Shift+Tab steps back to the button before, Tab returns.
        if (seen.size() >= 2) {
            Run("key Shift+Tab");
            EXPECT_EQ(RingedPath(Run("dump")), seen[seen.size() - 2]);
            Run("key Tab");
        }
        Run("key Return");
        Run("wait 1.5");
        EXPECT_EQ(Run("dump")["scene"], c.scene);
        m_engine->Scenes().Load("Start");
        Run("wait 1.5");
    }
}

TEST_F(LargeTextLayoutTest, NothingLoopsOnTheScreensUnderReducedMotion) {
    Apply();
    for (const char* scene : {"Start", "Main", "Infinite"}) {
        m_engine->Scenes().Load(scene);
        Run("wait 3");
        EXPECT_EQ(m_engine->Tweens().EndlessCount(), 0u) << scene;
    }
}

// The comfort settings put a change of motion in force on the screen on view: off starts
// the home screen's logo and hero at once, on stops them where their loops began.
TEST_F(LargeTextLayoutTest, TheComfortSettingsStartAndStopTheHomeLoopsAtOnce) {
    Apply();
    m_engine->Scenes().Load("Start");
    Run("wait 1.5");
    ASSERT_EQ(m_engine->Tweens().EndlessCount(), 0u);
    engine::Node& hero = *m_engine->Scenes().Find("Start")->Find("HomePart/Hero");
    const engine::Vec2 rest = hero.Position();
    OpenAccessibilityDialog(*m_engine->Scenes().Find("Start"));
    Run("wait 0.7");
    const std::string button = "Start/AccessibilityDialog/BackImage/BtReducedMotion";
    Run("tap " + button);
    EXPECT_EQ(m_engine->Store().GetInt(kReducedMotionKey), 0);
    EXPECT_GE(m_engine->Tweens().EndlessCount(), 2u) << "the logo and the hero wait for the next visit";
    Run("wait 0.5");
    EXPECT_GT(hero.Position().y, rest.y + 1) << "the hero does not move";
    Run("tap " + button);
    EXPECT_EQ(m_engine->Tweens().EndlessCount(), 0u);
    EXPECT_EQ(hero.Position(), rest);
    EXPECT_FLOAT_EQ(m_engine->Scenes().Find("Start")->Find("HomePart/ImgLogo")->Scale().x, 1.0f);
    Run("wait 0.5");
    EXPECT_EQ(hero.Position(), rest);
}

// Under reduced motion a run fades in instead of popping, the statement fades across to
// the next one instead of flipping, in the same time, and the diamonds of a right answer
// land in the head bar at once.
TEST_F(LargeTextLayoutTest, UnderReducedMotionTheRunFadesAndItsDiamondsLandAtOnce) {
    Apply();
    Run("tap Start/HomePart/BtInfiniteMode");
    Run("wait 0.25");
    engine::Node& answers = *m_engine->Scenes().Find("Infinite")->Find("AnswerPart");
    EXPECT_FLOAT_EQ(answers.Scale().x, 1.0f);
    EXPECT_GT(answers.Opacity(), 0.0f);
    EXPECT_LT(answers.Opacity(), 1.0f);
    EXPECT_FALSE(Scene().AnswerIsClick);
    Run("wait 0.55");
    EXPECT_FLOAT_EQ(answers.Opacity(), 1.0f);
    ASSERT_TRUE(Scene().AnswerIsClick);

    const int pays = Scene().CurrentDiamond;
    const int before = Pref("Diamond", 500);
    Run(std::string("tap ") + (Scene().CurrentAnswer ? kTrue : kFalse));
    EXPECT_EQ(Pref("Diamond", 500), before + pays);
    EXPECT_EQ(Text("Infinite/GameHead/Container/BtShop/DiamondPill/TextDiamond"), std::to_string(before + pays));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Shown("Infinite/FlyDiamond" + std::to_string(i))) << i;
    engine::Node& statement = *m_engine->Scenes().Find("Infinite")->Find("QuestionPart/Card/QuestionText");
    Run("wait 0.65");
    EXPECT_FLOAT_EQ(statement.Scale().y, 1.0f);
    EXPECT_LT(statement.Opacity(), 1.0f);
    Run("wait 0.45");
    EXPECT_FLOAT_EQ(statement.Opacity(), 1.0f);
    EXPECT_TRUE(Scene().AnswerIsClick) << "the next statement takes answers as it would after a flip";
}

// Without reduced motion the same screens do loop, so the check above can see a loop.
class FullMotionTest : public LargeTextLayoutTest {
protected:
    AccessibilityOptions Options() const override { return {}; }
};

TEST_F(FullMotionTest, TheHomeScreenLoopsWhenMotionIsNotReduced) {
    Apply();
    m_engine->Scenes().Load("Start");
    Run("wait 3");
    EXPECT_GT(m_engine->Tweens().EndlessCount(), 0u);
    // Turning reduced motion on ends the running loops at once.
    m_engine->Tweens().SetReducedMotion(true);
    EXPECT_EQ(m_engine->Tweens().EndlessCount(), 0u);
}

}  // namespace
}  // namespace reel
