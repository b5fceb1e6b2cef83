#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;
class RewardDialog;

// The free-diamond offer of the level screen: 50 diamonds for a video, with a tick
// (set by default) not to ask again. Once a video has been watched with the tick set,
// the level screen's video button plays videos without this dialog. The question
// clock stands still while it is open.
class FreeDiamondDialog : public DialogBase {
public:
    static constexpr int kDiamonds = 50;
    static FreeDiamondDialog* instance;

    FreeDiamondDialog();
    ~FreeDiamondDialog() override;
    const char* TypeName() const override { return "FreeDiamondDialog"; }

    void Show();
    void OnVideoButtonClick();
    void OnNoShowButtonClick();
    void OnCloseButtonClick();

    // What the level screen's free-diamond button does: this offer while it has not
    // been accepted for good, otherwise the video at once, play paused meanwhile, with
    // `reward` paying the diamonds (and resuming play) when it has been watched.
    void OpenFromVideoButton(RewardDialog& reward);

    bool ChooseShow() const { return m_chooseShow; }

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;

private:
    engine::Label* m_titleText;
    engine::Label* m_noShowTipsText;
    engine::Label* m_watchVideoText;
    engine::Node* m_chooseObject;
    GoldFly* m_diamondFly;
    engine::Node* m_diamondImage;
    bool m_isClick = false;  // a video request is under way
    bool m_chooseShow = true;
};

}  // namespace reel
