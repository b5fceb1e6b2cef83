// The challenge lobby and its rank screens at the largest text size with high contrast:
// no text leaves its box or runs into another one that did not at the normal size.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "challenge/ChallengeDialog.h"
#include "challenge/ChallengeMainManager.h"
#include "challenge/ChallengeManager.h"
#include "challenge/tests/ChallengeFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "gameui/DialogBase.h"
#include "gameui/GameHead.h"
#include "gameui/tests/LayoutCheck.h"

namespace reel {
namespace {

// Each test opens screens through the real scenes and collects layout faults from all of them
// before judging, so one run reports every problem.
class LargeTextLobbyTest : public testing::ChallengeTest {
protected:
    void SetUp() override { Start("2026-12-22T09:00:00"); }  // a Tuesday's first round

    void RegisterScenes(engine::Engine& engine) override {
        // The lobby dialog needs a scene around it, so a small Start scene is built with just the
        // head and the dialog.
        engine.Scenes().Register("Start", [] {
            auto root = std::make_unique<engine::Node>("Start");
            root->SetSize({720, 1280});
            root->Add<GameHead>();
            root->Add<ChallengeDialog>();
            return root;
        });
        engine.Scenes().Register("Challenge", [] { return std::make_unique<ChallengeMainManager>(); });
    }

    // The assertion for a missing node leaves only this helper; the calling test carries on with
    // its next screen. Faults are appended to the caller's list, not checked here.
    void Check(const std::string& path, const std::string& shot, std::vector<std::string>& faults) {
        engine::Node* node = m_engine->Scenes().Find(path);
        ASSERT_NE(node, nullptr) << path;
        // Text at one and a half times its size, with high contrast on.
        const auto found = testing::GrowthFaults(*m_engine, *node, {1.5f, true}, path);
        faults.insert(faults.end(), found.begin(), found.end());
        // Pictures are written only when the environment variable names a folder.
        if (const char* dir = std::getenv("REEL_LAYOUT_SHOTS")) Run("screenshot " + std::string(dir) + "/" + shot + ".png");
    }
};

TEST_F(LargeTextLobbyTest, LobbyAndRankScreensKeepTheirTextsInsideAndApart) {
    ChallengeDialog::instance->Show(false);
    Run("wait 0.7");
    std::vector<std::string> faults;
    Check("Start/ChallengeDialog", "Challenge_Lobby", faults);
    Run("tap Start/ChallengeDialog/BackImage/BtRank");
    Run("wait 0.7");
    Check("Start/ChallengeDialog/ChallengeRankDialog", "Challenge_Rank", faults);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// Walks the tree depth first, a parent before its children, so dialogs nested in others are found
// too. The pointers stay owned by the scene and must not outlive it.
void CollectDialogs(engine::Node& node, std::vector<DialogBase*>& out) {
    if (auto* dialog = dynamic_cast<DialogBase*>(&node)) out.push_back(dialog);
    for (const auto& child : node.Children()) CollectDialogs(*child, out);
}

TEST_F(LargeTextLobbyTest, ThePlayScreenAndItsDialogsKeepTheirTextsInsideAndApart) {
    ChallengeManager::instance->CheckReset();
    // The round is marked as started before PlayGame opens it.
    ChallengeManager::instance->SetCurrentFirst(0);
    ChallengeManager::instance->PlayGame(static_cast<int>(ChallengeMode::First));
    Run("wait 5.5");  // past the lead-in
    // Stops the test if the scene did not change, as the Find("Challenge") result below is
    // dereferenced without a check.
    ASSERT_EQ(Run("dump")["scene"], "Challenge");
    std::vector<std::string> faults;
    Check("Challenge", "Challenge_Play", faults);
    std::vector<DialogBase*> dialogs;
    CollectDialogs(*m_engine->Scenes().Find("Challenge"), dialogs);
    for (DialogBase* dialog : dialogs) {
        // A dialog under a hidden parent would not appear even when opened, so it is skipped.
        if (!dialog->Parent() || !dialog->Parent()->EffectivelyVisible()) continue;
        dialog->ShowPanelEvent();
        Run("wait 0.7");
        std::string file = testing::NodePath(*dialog);
        // Slashes in the node path would be read as folders in the picture's file name.
        std::replace(file.begin(), file.end(), '/', '_');
        Check(testing::NodePath(*dialog), file, faults);
        // Closed before the next one opens, so two dialogs are never measured on top of each
        // other.
        dialog->Hide();
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
}  // namespace reel
