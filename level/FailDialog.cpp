/*
 * Shows the choices after a failed level: retry, skip for a reward video, or go home. Show picks
 * the buttons by its type argument and brings in the home button late. Retry restarts play through
 * MainManager in the same scene, while home loads another scene. A skip moves the position on
 * either directly or through ChapterRewardDialog, and only one of the two may do it.
 */
#include "level/FailDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "level/LevelCompleteDialog.h"
#include "level/ChapterRewardDialog.h"
#include "level/LevelPosition.h"
#include "level/LevelResults.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

FailDialog* FailDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{600, 700};
}

FailDialog::FailDialog() : DialogBase("FailDialog") {
    instance = this;
    BuildCard(kCard, TextByKey("level_4"), "ImgTitle");
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "😵", {200, 170}, {0, 170}, 130);
    icon->SetBestFit(0);
    m_btSkip = AddDialogButton(card, "BtSkip", "▶ " + TextByKey("skip"), ButtonLook::Gold, {400, 100}, {0, 10},
                               [this] { OnClickBtSkip(); });
    m_btRetry = AddDialogButton(card, "BtRetry", TextByKey("retry"), ButtonLook::Mint, {400, 100}, {0, -120},
                                [this] { OnClickBtRetry(); });
    m_btQuit = AddDialogButton(card, "BtQuit", TextByKey("home"), ButtonLook::Coral, {260, 80}, {0, -250},
                               [this] { OnClickBtQuit(); });
}

FailDialog::~FailDialog() {
    if (instance == this) instance = nullptr;
}

void FailDialog::Show(int nType) {
    if (MainManager::instance) MainManager::instance->ShowInterstitial();
    for (Button* bt : {m_btSkip, m_btRetry, m_btQuit}) bt->SetInteractable(true);
    ShowPanelEvent();
    if (Node* title = BackImage()->Find("TitleRibbon")) ScaleIn(*title, 0.05);
    m_btQuit->SetVisible(false);
    // The way home exists once the home screen does.
    const bool canQuit = Engine::Instance().Scenes().Has("Start");
    if (nType == 2) {
        ScaleIn(*m_btSkip, 0.15);
        ScaleIn(*m_btRetry, 0.25);
        if (canQuit) GetRoutines().After(1.75, [this] { m_btQuit->SetVisible(true); });
    } else {
        ScaleIn(*m_btRetry, 0.25);
        m_btSkip->SetVisible(false);
        if (canQuit) GetRoutines().After(1.65, [this] { m_btQuit->SetVisible(true); });
    }
}

void FailDialog::OnClickBtSkip() {
    SdkManager::Instance().LogEvent("level:click:skip");
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    std::weak_ptr<const void> alive = LifeToken();
    // The callback can arrive after this dialog is destroyed, so the token is tested before `this`
    // is used.
    const bool started = dm->ShowRewardVideo(VideoType::PassLevel, [this, alive] {
        if (alive.expired()) return;
        // Leaving a chapter's last level, even by a skip, brings its reward.
        if (IsLastLevelOfChapter() && ChapterRewardDialog::IsDue() && ChapterRewardDialog::instance) {
            Hide();
            // ShowForSkip advances the position itself and loads "Main" after the payment. The
            // return keeps the lines below from advancing a second time, which would skip a level
            // too many.
            ChapterRewardDialog::instance->ShowForSkip();
            return;
        }
        // Reached for a level inside a chapter, and also for a chapter's last level whose reward
        // was offered before. The position moves before the load, so "Main" opens on the new
        // level.
        LevelResults::AdvancePosition();
        if (DataManager::instance) DataManager::instance->SetWillEnterNext(false);
        Engine::Instance().Scenes().Load("Main");
    });
    if (!started) SayNoVideo(*this);
}

void FailDialog::OnClickBtRetry() {
    PlayClick();
    if (MainManager::instance) {
        // The order goes back to 1 before Replay, so the level restarts from its first question
        // rather than from the one that failed.
        MainManager::instance->SetOrder(1);
        MainManager::instance->Replay();
    }
    Hide();
}

// Show reveals this button only when the "Start" scene exists, so the load needs no check of its
// own.
void FailDialog::OnClickBtQuit() {
    PlayClick();
    Engine::Instance().Scenes().Load("Start");
}

}  // namespace reel
