/*
 * Builds one card whose text is replaced on each ShowTips call, just before the card is shown.
 */
#include "gameui/TipsDialog.h"

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{580, 380};
}

TipsDialog::TipsDialog() : DialogBase("TipsDialog") {
    BuildCard(kCard);
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "💬", {140, 110}, {0, 85}, 84);
    icon->SetBestFit(0);
    m_textTips = AddDialogText(card, "TextTips", "", {480, 150}, {0, -65}, 36);
    // The close button doubles as the main button, as the card has no other.
    SetMainButton(AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); }));
}

void TipsDialog::ShowTips(std::string sTips) {
    m_textTips->SetText(std::move(sTips));
    ShowAtOnce();
}

void TipsDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
