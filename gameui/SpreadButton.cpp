/*
 * Places a captioned button on its own node and adds the dialog it opens to another node. OnFrame
 * checks the promotion list on each frame and shows the button and its caption only while the list
 * has entries.
 */
#include "gameui/SpreadButton.h"

#include "core/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "gameui/DialogWidgets.h"
#include "gameui/SpreadDialog.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

SpreadButton::SpreadButton(Node& dialogParent, Vec2 position) : Node("SpreadButton") {
    SetPosition(position);
    SetSize({100, 130});
    BtMoreGames = AddDialogButton(*this, "BtMoreGames", "🎮", ButtonLook::Gold, {90, 90}, {0, 12},
                                  [this] { OnClickBtSpread(); });
    TextStyle caption = look::Text(20, Color::White(), FontWeight::Bold);
    caption.shadow = look::kShadow;
    auto* text = Add<Label>("TextMoreGames", "More games", caption);
    text->SetSize({116, 28});
    text->SetPosition({0, -52});
    // The dialog hangs on dialogParent and not on this node, so it must still exist there when the
    // button is pressed.
    m_dialog = dialogParent.Add<SpreadDialog>();
    m_dialog->SetOrder(20);
    // Both start hidden and OnFrame reveals them, so they must begin in the same state: it
    // compares only the button's.
    BtMoreGames->SetVisible(false);
    text->SetVisible(false);
}

void SpreadButton::OnClickBtSpread() { m_dialog->ShowDialog(); }

void SpreadButton::OnFrame(double dt) {
    (void)dt;
    const bool any = DataManager::instance && !DataManager::instance->GetSpreaderDataList().empty();
    if (BtMoreGames->Visible() != any) {
        BtMoreGames->SetVisible(any);
        if (Node* text = Find("TextMoreGames")) text->SetVisible(any);
    }
}

}  // namespace reel
