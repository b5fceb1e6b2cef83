#pragma once

#include <string>

#include "gameui/DialogBase.h"

namespace engine {
class Label;
}

namespace reel {

// A message box: one fixed English message from its caller and a close button.
class TipsDialog : public DialogBase {
public:
    TipsDialog();
    const char* TypeName() const override { return "TipsDialog"; }

    void ShowTips(std::string sTips);
    void OnClickBtClose();

private:
    engine::Label* m_textTips;
};

}  // namespace reel
