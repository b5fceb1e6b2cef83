/*
 * Builds one card that serves both the optional and the forced update notice. Show() picks the
 * wording and which of two left-hand buttons is visible, and records the kind in m_forced, which
 * OnKey consults later.
 */
#include "gameui/UpdateDialog.h"

#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 560};
}

UpdateDialog::UpdateDialog() : DialogBase("UpdateDialog") {
    SetOrder(kOnTopOrder);
    SetBackButton("BtNo");  // hidden on a forced notice, so Escape does nothing there
    TextTile = BuildCard(kCard, "Note", "TextTile");
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "🎬", {140, 110}, {0, 140}, 84);
    icon->SetBestFit(0);
    TextTips = AddDialogText(card, "TextTips", "", {520, 170}, {0, -5}, 34);
    BtNo = AddDialogButton(card, "BtNo", "LATER", ButtonLook::Coral, {230, 96}, {-135, -190}, [this] { OnClickBtNo(); });
    // Shares its place with BtNo; Show() makes exactly one of the two visible.
    BtExit = AddDialogButton(card, "BtExit", "EXIT", ButtonLook::Coral, {230, 96}, {-135, -190},
                             [this] { OnClickBtExit(); });
    Button* go = AddDialogButton(card, "BtYes", "", ButtonLook::Mint, {230, 96}, {135, -190}, [this] { OnClickBtYes(); },
                                 "TextGo");
    TextGo = ButtonText(*go, "TextGo");
}

void UpdateDialog::Show(bool bForce) {
    TextTile->SetText(bForce ? "Welcome Back" : "Note");
    TextTips->SetText(bForce ? "We have added more challenging puzzles and new features for you. Come on and have a try!"
                             : "The latest version is ready.");
    if (TextGo) TextGo->SetText(bForce ? "UPDATE" : "GO NOW");
    // Set on each opening, so an optional notice after a forced one answers Escape again.
    m_forced = bForce;
    BtNo->SetVisible(!bForce);
    BtExit->SetVisible(bForce);
    ShowPanelEvent();
}

bool UpdateDialog::OnKey(SDL_Keycode key) {
    // Reported as handled though nothing happens, so the key goes no further. Other keys take the
    // usual dialog path.
    if (m_forced && Visible() && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) return true;
    return DialogBase::OnKey(key);
}

// Any status other than 1 or 2 opens nothing.
void UpdateDialog::ShowForStatus(int status) {
    if (status == 1) Show(false);
    else if (status == 2) Show(true);
}

void UpdateDialog::OnClickBtYes() {
    PlayClick();
    // Looked up on each press, so a value that arrives while the notice is open is used.
    const std::string link = SdkManager::Instance().GetRemoteConfigStringValue("APP_CFG_LINK_DOWNLOAD");
    // An empty link skips OpenUrl and gets the same warning as a failed open.
    if (link.empty() || !Engine::Instance().GetHost().OpenUrl(link))
        LogWarning("UpdateDialog", "the store page could not be opened");
}

void UpdateDialog::OnClickBtNo() {
    PlayClick();
    Hide();
}

void UpdateDialog::OnClickBtExit() {
    PlayClick();
    Engine::Instance().RequestQuit();
}

}  // namespace reel
