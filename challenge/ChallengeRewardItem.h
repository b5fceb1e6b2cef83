#pragma once

#include <array>

#include "core/GameTypes.h"
#include "engine/ui/Button.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// One slot of the reward box's carousel. Slots sit at five positions: 0 and 4 are
// hidden ends, 1 and 3 the neighbours, 2 the centre; turning moves every slot one
// position, wrapping round at the ends.
class ChallengeRewardItem : public engine::Button {
public:
    static constexpr std::array<engine::Vec2, 5> RewardPosArr{
        {{-416, 68}, {-216, 68}, {0, 68}, {216, 68}, {416, 68}}};

    explicit ChallengeRewardItem(std::string name);
    const char* TypeName() const override { return "ChallengeRewardItem"; }

    void SetData(const TaskRewardItem& item);
    void SetIdx(int index);
    void OnClick();
    void Select(bool isInit);
    void UnSelect();
    void MoveLeft();
    void MoveRight();

    int Index = 0;
    bool IsSelected = false;
    bool IsMoving = false;
    TaskRewardItem rewardItem;

private:
    void MoveTo(int index);

    engine::Panel* m_imageSelect;
    engine::Label* m_imageReward;
    engine::Label* m_textNum;
};

}  // namespace reel
