#pragma once

#include <array>
#include <vector>

#include "core/EnumEventSystem.h"
#include "core/GameTypes.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class ChallengeRewardItem;
class GoldFly;

// Hands out a challenge reward: for the week's top three a box that flies in, opens
// on a tap and offers its three items on a carousel, of which the player takes one;
// otherwise one item with a confirm button. A reward is granted exactly once.
class ChallengeBoxDialog : public DialogBase {
public:
    ChallengeBoxDialog();
    const char* TypeName() const override { return "ChallengeBoxDialog"; }

    void Show(int rank, engine::Vec2 position, bool isDay);
    void OnClickBox();
    void OnClickConfirm();
    // Shares the link of the game's web page, as the share puzzle does.
    void OnClickBtShare();
    void BoxDefaultMove();

    void OnShown() override;
    void OnHidden() override;

    const std::array<ChallengeRewardItem*, 5>& RewardItemList() const { return m_rewardItems; }

private:
    void OnClickChallengeBoxGift(int key, const EventArgs& args);
    void CloseSoon();

    engine::Button* m_btShare;
    engine::Label* m_textTitle;
    engine::Label* m_textTip;
    engine::Button* m_imageBox;
    engine::Label* m_boxGlow;
    engine::Node* m_rewardListGO;
    std::array<ChallengeRewardItem*, 5> m_rewardItems{};
    engine::Node* m_rewardOne;
    engine::Label* m_imageRewardOne;
    engine::Label* m_textRewardOneNum;
    engine::Button* m_btConfirm;
    engine::Node* m_shopDiamond;
    engine::Label* m_textCurDiamond;
    engine::Label* m_diamondIcon;
    GoldFly* m_goldFly;
    engine::Vec2 m_boxRest;
    bool isClick = false;
    bool isClickCollect = false;
    int m_rank = 0;
    bool m_showBox = false;
    bool m_IsDay = false;
    std::vector<TaskRewardItem> taskRewardItems;
    TaskRewardItem curRewardItem;
};

}  // namespace reel
