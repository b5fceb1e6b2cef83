/*
 * Holds a run still behind a card with two ways on: resume it, or load the "Start" scene. Show and
 * OnClickBtResume are a pair, one sending SetPaused(true) to the current InfiniteModeScene and the
 * other SetPaused(false), each only if a scene is registered. Quitting leaves the run paused and
 * sets m_leaving, after which clicks on either button return at once.
 */
#include "infinite/InfinitePauseDialog.h"

#include "core/LanguageManager.h"
#include "gameui/ButtonFocus.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "infinite/InfiniteModeScene.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{560, 480};
}

InfinitePauseDialog::InfinitePauseDialog() : DialogBase("InfinitePauseDialog") {
    BuildCard(kCard, TextByKey("pause_1"));
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "⏸️", {140, 120}, {0, 90}, 84);
    icon->SetBestFit(0);
    m_btResume = AddDialogButton(card, "BtResume", "▶ " + TextByKey("pause_2"), ButtonLook::Mint, {380, 96},
                                 {0, -50}, [this] { OnClickBtResume(); });
    m_btQuit = AddDialogButton(card, "BtQuit", "🏠 " + TextByKey("pause_3"), ButtonLook::Coral, {380, 96},
                               {0, -170}, [this] { OnClickBtQuit(); });
    Focus().SetButtons({m_btResume, m_btQuit});
    Focus().SetArrowKeys(true);
}

void InfinitePauseDialog::Show() {
    // Cleared at each opening, because both button handlers ignore clicks while it is set.
    m_leaving = false;
    Focus().Reset();
    ShowPanelEvent();
    if (InfiniteModeScene::instance) InfiniteModeScene::instance->SetPaused(true);
}

void InfinitePauseDialog::OnClickBtResume() {
    if (m_leaving) return;
    PlayClick();
    SdkManager::Instance().LogEvent("limit:click:resume");
    Hide();
    if (InfiniteModeScene::instance) InfiniteModeScene::instance->SetPaused(false);
}

void InfinitePauseDialog::OnClickBtQuit() {
    if (m_leaving) return;
    m_leaving = true;
    PlayClick();
    SdkManager::Instance().LogEvent("limit:click:back");
    Engine::Instance().Scenes().Load("Start");
}

bool InfinitePauseDialog::OnKey(SDL_Keycode key) {
    // Escape and back go through the resume handler, so the m_leaving check covers them too. Other
    // keys count as handled even when the focus ring has no use for them.
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        OnClickBtResume();
        return true;
    }
    Focus().OnKey(key);
    return true;
}

}  // namespace reel
