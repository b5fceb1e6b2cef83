/*
 * Builds the achievements card once, hidden, and fills it anew at each Show with the player's
 * data, the level number and the three rows. Between OnShown and OnHidden it listens for two
 * events: one opens the detail panel with the number it carries, the other refreshes the player's
 * data, as a share from the panel does. Editing the profile is left to the owner through OnModify.
 */
#include "rewards/AchievementDialog.h"

#include "core/AchievementManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "rewards/AchievementLine.h"
#include "rewards/AchievementPanel.h"
#include "rewards/AvatarIcon.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{660, 1080};
}

AchievementDialog::AchievementDialog() : DialogBase("AchievementDialog") {
    BuildCard(kCard, TextById(74));
    engine::Panel& card = *BackImage();
    auto* ring = card.Add<Ring>("HeadRing", 124, 6, look::kGold);
    ring->SetPosition({-210, 395});
    m_headImage = card.Add<Image>("HeadImage");
    m_headImage->SetSize({110, 110});
    m_headImage->SetPosition({-210, 395});
    m_nickText = AddDialogText(card, "NickText", "", {330, 50}, {40, 420}, 36);
    m_levelText = AddDialogText(card, "LevelText", "", {330, 40}, {40, 372}, 28, FontWeight::Medium);
    m_diamondText = AddDialogText(card, "DiamondText", "", {140, 44}, {250, 420}, 28);
    AddDialogText(card, "CaptionText", TextById(75), {600, 44}, {0, 300}, 28, FontWeight::Medium);
    for (int k = 0; k < kLines; ++k) {
        auto* line = card.Add<AchievementLine>("AchievementLine" + std::to_string(k + 1), k);
        // Rows are 220 apart going down from 165, so the three sit at 165, -55 and -275.
        line->SetPosition({0, 165.0f - 220.0f * static_cast<float>(k)});
        m_lines[static_cast<std::size_t>(k)] = line;
    }
    AddDialogButton(card, "BtModify", TextByKey("profile_5"), ButtonLook::Mint, {300, 96}, {0, -445},
                    [this] { OnClickBtModify(); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });
    m_panel = Add<AchievementPanel>();
    m_panel->SetOrder(5);
    m_panel->OnShared = [this] { InitPlayer(); };
    SetVisible(false);
}

void AchievementDialog::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::Achievement, OnEvent(this, &AchievementDialog::OnAchievement));
    EnumEventSystem::RegisterEvent(EnumEvent::AchievementPlayer, OnEvent(this, &AchievementDialog::OnPlayer));
}

// Must undo exactly what OnShown registered, with the same keys and handlers, or a hidden dialog
// would go on reacting.
void AchievementDialog::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::Achievement, OnEvent(this, &AchievementDialog::OnAchievement));
    EnumEventSystem::UnRegisterEvent(EnumEvent::AchievementPlayer, OnEvent(this, &AchievementDialog::OnPlayer));
}

void AchievementDialog::InitPlayer() {
    AchievementManager& am = AchievementManager::Instance();
    m_nickText->SetText(am.GetCurrentNickName());
    m_headImage->SetPicture(AvatarPicture(am.GetCurrentAvatorID()));
    const DataManager* dm = DataManager::instance;
    // Shows 0 when there is no data manager.
    m_diamondText->SetText("💎 " + std::to_string(dm ? dm->GetDiamond() : 0));
}

void AchievementDialog::Show() {
    // Closes a detail panel left open from last time, so the dialog opens on its rows.
    m_panel->Hide();
    InitPlayer();
    const DataManager* dm = DataManager::instance;
    const LevelItem* first = dm ? dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), 1) : nullptr;
    // Whole-number division turns the ID of the level's first question into a running level
    // number: an ID of 6 gives 6 / 3 + 1 = 3. Without level data the text is left empty.
    m_levelText->SetText(first ? TextById(0) + std::to_string(first->ID / 3 + 1) : std::string());
    AchievementManager& am = AchievementManager::Instance();
    // The score is read once and the current id derived from it, so the three rows agree with each
    // other.
    const int score = am.GetCurrentScore();
    const int currentId = am.GetCurrentID(score);
    for (AchievementLine* line : m_lines) line->InitWithData(currentId, score);
    ShowPanelEvent();
}

void AchievementDialog::OnAchievement(int, const EventArgs& args) { m_panel->InitWithData(ArgInt(args, 0, 0)); }

void AchievementDialog::OnPlayer(int, const EventArgs&) { InitPlayer(); }

void AchievementDialog::OnClickBtModify() {
    PlayClick();
    // OnModify may be unset, and then the click only makes its sound. The dialog does not hide
    // itself here.
    if (OnModify) OnModify();
}

void AchievementDialog::OnClickClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
