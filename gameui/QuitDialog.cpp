/*
 * Builds a yes/no card once in the constructor and leaves it to Show to bring it up. Both answers
 * play the click first; No then hides the card, while Yes asks the engine to quit and leaves the
 * card as it is.
 */
#include "gameui/QuitDialog.h"

#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 500};
}

QuitDialog::QuitDialog() : DialogBase("QuitDialog") {
    // Over every other dialog of its screen; Escape on it means no.
    SetOrder(kOnTopOrder);
    // This string has to stay equal to the name given to the No button below.
    SetBackButton("BtNo");
    BuildCard(kCard, TextByKey("quit_1"));
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "🍿", {140, 110}, {0, 120}, 84);
    icon->SetBestFit(0);
    AddDialogText(card, "TipsText", TextByKey("quit_2"), {500, 130}, {0, -10}, 36);
    AddDialogButton(card, "BtNo", TextByKey("quit_4"), ButtonLook::Mint, {240, 96}, {-135, -165},
                    [this] { OnClickBtNo(); });
    AddDialogButton(card, "BtYes", TextByKey("quit_3"), ButtonLook::Coral, {240, 96}, {135, -165},
                    [this] { OnClickBtYes(); });
}

void QuitDialog::Show() { ShowPanelEvent(); }

void QuitDialog::OnClickBtYes() {
    PlayClick();
    Engine::Instance().RequestQuit();
}

void QuitDialog::OnClickBtNo() {
    PlayClick();
    Hide();
}

}  // namespace reel
