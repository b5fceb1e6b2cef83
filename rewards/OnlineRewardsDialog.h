#pragma once

#include <vector>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;
struct OnlineInfo;

// One gift of the play-time ladder: how long to play, what it holds, and its collect
// button (or the collected mark).
class OnlineRewardCtrl : public engine::Node {
public:
    OnlineRewardCtrl(std::string name, int index);
    const char* TypeName() const override { return "OnlineRewardCtrl"; }

    void Init();
    void RefreshButton();
    void OnClickCollect();

    int OnlineRewardIndex = 0;
    // Where the dialog's flying diamonds land.
    engine::Node* FlyTarget = nullptr;
    GoldFly* DiamondFly = nullptr;
    std::function<void()> OnBalanceChanged;

private:
    const OnlineInfo* m_info = nullptr;
    bool isClick = false;
    engine::Label* m_timeTips;
    std::vector<engine::Label*> m_goods;
    engine::Button* m_collectButton;
    engine::Label* m_overObject;
};

// The day's play-time gifts, with the time played so far.
class OnlineRewardsDialog : public DialogBase {
public:
    OnlineRewardsDialog();
    const char* TypeName() const override { return "OnlineRewardsDialog"; }

    void Show();
    void OnClickClose();
    void OnFrame(double dt) override;

private:
    void RefreshTime();

    engine::Label* m_textCurDiamond;
    engine::Label* m_diamondImage;
    engine::Label* m_currentTimeTips;
    std::vector<OnlineRewardCtrl*> m_cards;
    GoldFly* m_diamondFly;
    double m_oneTime = 0;
};

}  // namespace reel
