#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Label;
}

namespace reel {

// The panel that ends a challenge round: its score, right and wrong answers; its
// button leads home, where the lobby opens again with the rankings.
class ChallengeResultDialog : public DialogBase {
public:
    ChallengeResultDialog();
    const char* TypeName() const override { return "ChallengeResultDialog"; }

    void Show();
    void OnClickClose();

    engine::Label* TextTitle;
    engine::Label* TextScore;
    engine::Label* TextRank;
    engine::Label* TextRight;
    engine::Label* TextWrong;
    engine::Label* ConfirmText;

private:
    bool m_closed = false;
};

// The text with its first "{0}" replaced by `value`.
std::string FillPlaceholder(std::string text, const std::string& value);

}  // namespace reel
