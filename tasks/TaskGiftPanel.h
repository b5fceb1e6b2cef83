#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Random;
}  // namespace engine

namespace reel {

struct TaskGiftInfo;
struct TaskRewardItem;

// The gift track's box being opened inside the task list: its content is credited at
// once, then shown item by item as the player taps the box.
class TaskGiftPanel : public engine::Node {
public:
    TaskGiftPanel();
    const char* TypeName() const override { return "TaskGiftPanel"; }

    // `flyDiamond(from, n, arrived)` flies diamonds to the list's balance;
    // `finished(isNewDay)` runs when the box is empty.
    void SetActions(std::function<void(engine::Vec2, int, std::function<void()>)> flyDiamond,
                    std::function<void(bool)> finished);

    void InitData();
    void GotReward(const std::vector<TaskRewardItem>& rewardList, engine::Random& random);
    void OnClickGiftBtn();
    void MinusGiftCount();
    void NoGoodsEvent();

    bool IsNewDay() const { return isNewDay; }
    engine::Button* GiftButton() const { return m_btOpen; }

private:
    void ShowRemaining();

    const TaskGiftInfo* CurrentGiftInfo = nullptr;
    bool isNewDay = false;
    int goodsindex = 0;
    int remainingnum = 0;
    std::vector<std::pair<int, int>> GoodsMap;  // id -> amount, in the box's order
    bool isClicked = false;
    engine::Label* GiftObject;
    engine::Label* GiftTopPart;
    engine::Node* GiftEffects;
    engine::Label* GoodsImage;
    engine::Label* GoodsNumText;
    engine::Node* TipsGoodsImage;
    engine::Label* TipsGoodsIcon;
    engine::Label* TipsGoodsNumText;
    engine::Label* RemainText;
    engine::Label* TapText;
    engine::Button* m_btOpen;
    std::function<void(engine::Vec2, int, std::function<void()>)> m_flyDiamond;
    std::function<void(bool)> m_finished;
};

}  // namespace reel
