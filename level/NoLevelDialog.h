#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// Every level of the catalogue is cleared.
class NoLevelDialog : public DialogBase {
public:
    NoLevelDialog();
    const char* TypeName() const override { return "NoLevelDialog"; }

    void Show();
    void OnBtClickClose();
    void OnBtClickGo();

private:
    engine::Label* m_tipsText;
    engine::Button* m_btGo;
};

}  // namespace reel
