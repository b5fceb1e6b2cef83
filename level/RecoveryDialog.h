#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Ring;
}  // namespace engine

namespace reel {

// A second chance after a wrong answer on question 2 or 3: six seconds to replay the
// question after a video, else the fail dialog.
class RecoveryDialog : public DialogBase {
public:
    static RecoveryDialog* instance;

    RecoveryDialog();
    ~RecoveryDialog() override;
    const char* TypeName() const override { return "RecoveryDialog"; }

    void Show();
    void OnClickBtRecovery();
    void OnClickBtNothanks();
    void OnFrame(double dt) override;

    float FullTime = 6;
    float LeftTime = 6;
    int ShowTime = 6;
    bool m_bRunning = false;

private:
    void ShowNumber(int value);
    void Stop();

    engine::Button* m_btNo;
    engine::Label* m_imgOne;
    engine::Ring* m_imgLoading;
};

}  // namespace reel
