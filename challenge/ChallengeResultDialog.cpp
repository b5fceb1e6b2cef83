#include "challenge/ChallengeResultDialog.h"

#include "challenge/ChallengeManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{580, 640};
}

std::string FillPlaceholder(std::string text, const std::string& value) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

ChallengeResultDialog::ChallengeResultDialog() : DialogBase("ChallengeResultDialog") {
    SetOrder(60);
    TextTitle = BuildCard(kCard, TextByKey("ce_result_title"), "TextTitle");
    Panel& card = *BackImage();
    TextScore = AddDialogText(card, "TextScore", "", {500, 90}, {0, 170}, 60, FontWeight::Black);
    TextRight = AddDialogText(card, "TextRight", "", {500, 64}, {0, 70}, 40);
    TextWrong = AddDialogText(card, "TextWrong", "", {500, 64}, {0, 0}, 40);
    // No rank exists yet when a round ends: the rankings are drawn when its window closes.
    TextRank = AddDialogText(card, "TextRank", "", {500, 90}, {0, -100}, 28);
    Button* confirm = AddDialogButton(card, "BtConfirm", TextByKey("ce_result_ok"), ButtonLook::Mint, {280, 100},
                                      {0, -240}, [this] { OnClickClose(); });
    ConfirmText = ButtonText(*confirm);
    // The back key leads home as the button does: there is nothing to go back to.
    SetBackButton("BtConfirm");
    SetMainButton(confirm);
}

void ChallengeResultDialog::Show() {
    const ChallengeManager* cm = ChallengeManager::instance;
    const int score = cm ? cm->GetCurrentScore() : 0;
    const int right = cm ? cm->GetCurrentRight() : 0;
    const int wrong = cm ? cm->GetCurrentWrong() : 0;
    TextScore->SetText(FillPlaceholder(TextByKey("ce_result_score"), std::to_string(score)));
    TextRight->SetText(FillPlaceholder(TextByKey("ce_result_right"), std::to_string(right)));
    TextWrong->SetText(FillPlaceholder(TextByKey("ce_result_wrong"), std::to_string(wrong)));
    TextRank->SetText(TextByKey("ce_result_rank"));
    m_closed = false;
    ShowPanelEvent();
}

void ChallengeResultDialog::OnClickClose() {
    // One way home: a second press while the scene changes does nothing.
    if (m_closed) return;
    m_closed = true;
    PlayClick();
    if (ChallengeManager::instance) ChallengeManager::instance->BackToStart();
}

}  // namespace reel
