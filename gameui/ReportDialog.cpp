/*
 * Swaps two nodes on one card, a list of reasons and a thank-you. Show stores the question's id,
 * goes back to the reasons and holds the countdowns; a picked reason is logged, passed to
 * ReportQuestion and answered with the thanks. Hide lets the countdowns run again.
 */
#include "gameui/ReportDialog.h"

#include <string>

#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/QuestionReport.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 720};
// Paired by index with kReportReasons. A reason added there needs a text key here at the same
// place, or the constructor's loop reads past the end of this array.
constexpr const char* kReasonTexts[] = {"report_2", "report_3", "report_4", "report_5"};
}  // namespace

ReportDialog::ReportDialog() : DialogBase("ReportDialog") {
    SetOrder(57);
    BuildCard(kCard, TextByKey("set_15"));
    Panel& card = *BackImage();
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    m_reasons = card.Add<Node>("Reasons");
    AddDialogText(*m_reasons, "TipsText", TextByKey("report_1"), {520, 90}, {0, 220}, 32);
    // Four reasons land at y 90, -22, -134 and -246; the step of 112 leaves 20 between buttons 92
    // high.
    for (int i = 0; i < static_cast<int>(kReportReasons.size()); ++i)
        AddDialogButton(*m_reasons, "BtReason" + std::to_string(i + 1), TextByKey(kReasonTexts[i]), ButtonLook::Gold,
                        {440, 92}, {0, 90 - 112 * static_cast<float>(i)}, [this, i] { OnClickBtReason(i); });
    m_thanks = card.Add<Node>("Thanks");
    AddDialogText(*m_thanks, "ImgIcon", "🙏", {140, 120}, {0, 120}, 84)->SetBestFit(0);
    AddDialogText(*m_thanks, "TipsText", TextByKey("report_6"), {500, 150}, {0, -30}, 34);
    AddDialogButton(*m_thanks, "BtOk", TextByKey("reward_2"), ButtonLook::Mint, {260, 92}, {0, -220}, [this] { OnClickBtClose(); });
    m_thanks->SetVisible(false);
}

void ReportDialog::Show(int questionId) {
    m_questionId = questionId;
    m_reasons->SetVisible(true);
    m_thanks->SetVisible(false);
    ShowPanelEvent();
    PauseCountdowns(true);
}

void ReportDialog::OnClickBtReason(int index) {
    // Once the thanks are up the reasons are hidden, so a second press cannot report the same
    // question twice.
    if (index < 0 || index >= static_cast<int>(kReportReasons.size()) || !m_reasons->Visible()) return;
    PlayClick();
    const std::string_view reason = kReportReasons[static_cast<std::size_t>(index)];
    SdkManager::Instance().LogEvent("level:click:report", "reason", std::string(reason));
    ReportQuestion(m_questionId, reason);
    m_reasons->SetVisible(false);
    m_thanks->SetVisible(true);
    // The focus may still be on the reason button that has just been hidden.
    ClearFocus();
}

void ReportDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

void ReportDialog::Hide() {
    // Read before the base class hides the dialog. Hiding a dialog that is already closed must not
    // release countdowns that something else is holding.
    const bool wasShown = Visible();
    DialogBase::Hide();
    if (wasShown) PauseCountdowns(false);
}

}  // namespace reel
