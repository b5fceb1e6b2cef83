#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
}

namespace reel {

// A wrong answer on a level's first question (or after the second chance): try the
// level again, skip it after a video, or quit.
class FailDialog : public DialogBase {
public:
    static FailDialog* instance;

    FailDialog();
    ~FailDialog() override;
    const char* TypeName() const override { return "FailDialog"; }

    // 1: retry only; 2: retry and skip.
    void Show(int nType);
    void OnClickBtSkip();
    void OnClickBtRetry();
    void OnClickBtQuit();

private:
    engine::Button* m_btSkip;
    engine::Button* m_btRetry;
    engine::Button* m_btQuit;
};

}  // namespace reel
