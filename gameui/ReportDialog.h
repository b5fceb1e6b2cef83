#pragma once

#include <array>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace reel {

// "Report this question": the player picks what is wrong (wrong answer, bad picture,
// typo, other); the report is kept in the data folder and the dialog thanks them.
class ReportDialog : public DialogBase {
public:
    ReportDialog();
    const char* TypeName() const override { return "ReportDialog"; }

    void Show(int questionId);
    // index into kReportReasons
    void OnClickBtReason(int index);
    void OnClickBtClose();
    void Hide() override;

    int QuestionId() const { return m_questionId; }

private:
    engine::Node* m_reasons;
    engine::Node* m_thanks;
    int m_questionId = 0;
};

}  // namespace reel
