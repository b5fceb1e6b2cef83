/*
 * Shows the rules as one text on a card over the lobby; the OK button and the close button both
 * end in OnClickClose().
 */
#include "challenge/ChallengeInfoDialog.h"

#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{620, 820};
}

ChallengeInfoDialog::ChallengeInfoDialog() : DialogBase("ChallengeInfoDialog") {
    BuildCard(kCard, TextByKey("ce_rules"), "TextTitle");
    Panel& card = *BackImage();
    auto* rules = AddDialogText(card, "TextRank", TextByKey("ce_rules_text"), {540, 600}, {0, 30}, 30);
    rules->SetBestFit(18);
    SetMainButton(AddDialogButton(card, "BtOk", TextByKey("ce_ok"), ButtonLook::Mint, {260, 96}, {0, -330},
                                  [this] { OnClickClose(); }));
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });
}

void ChallengeInfoDialog::Show() { ShowPanelEvent(); }

void ChallengeInfoDialog::OnClickClose() {
    PlayClick();
    Hide();
    // Answers the event ChallengeDialog::OnClickInfo() sent on opening. The lobby flips its
    // sparkles on each one, so without this they would stay hidden.
    EnumEventSystem::SendEvent(EnumEvent::ChallengeDailogEft);
}

}  // namespace reel
