/*
 * One slot of a carousel that moves between five fixed positions and reports presses. SetData and
 * SetIdx prepare it, MoveLeft and MoveRight shift it by one position, and Select and UnSelect
 * change its frame and size. A press changes nothing here: it sends ChallengeBoxGift with the
 * slot's Index and leaves the choice to the listener.
 */
#include "challenge/ChallengeRewardItem.h"

#include "core/EnumEventSystem.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ItemEmoji.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

ChallengeRewardItem::ChallengeRewardItem(std::string name) : Button(std::move(name), Vec2{170, 200}) {
    // The fill is fully transparent, so only the gold border shows when the slot is selected.
    m_imageSelect = Add<Panel>("ImageSelect", Vec2{182, 212}, Color::Rgb(0xFFD54A, 0.0f), 30);
    m_imageSelect->SetBorder(look::kGold, 6);
    auto* tile = Add<Panel>("Tile", Vec2{160, 190}, Color::Rgb(0xFFFFFF, 0.9f), 26);
    tile->SetBorder(Color::Rgb(0xD9C9A6), 3);
    m_imageReward = tile->Add<Label>("ImageReward", "", look::Text(84));
    m_imageReward->SetSize({140, 110});
    m_imageReward->SetPosition({0, 24});
    m_textNum = tile->Add<Label>("TextNum", "", look::Text(40, look::kInk, FontWeight::Black));
    m_textNum->SetSize({140, 52});
    m_textNum->SetPosition({0, -60});
    SetOnClick([this] { OnClick(); });
}

void ChallengeRewardItem::SetData(const TaskRewardItem& item) {
    rewardItem = item;
    m_imageSelect->SetVisible(false);
    m_imageReward->SetText(ItemEmoji(item.ID));
    m_textNum->SetText("x" + std::to_string(item.Count));
}

// Places the slot at once, without a tween. The index must be 0 to 4, as it goes unchecked into
// RewardPosArr.
void ChallengeRewardItem::SetIdx(int index) {
    Index = index;
    SetPosition(RewardPosArr[static_cast<std::size_t>(index)]);
    SetVisible(index >= 1 && index <= 3);
}

void ChallengeRewardItem::OnClick() {
    if (IsMoving || IsSelected) return;
    EnumEventSystem::SendEvent(EnumEvent::ChallengeBoxGift, Index);
}

// With isInit the slot grows over 0.3 seconds; without it the size jumps to 1.2 at once.
void ChallengeRewardItem::Select(bool isInit) {
    IsSelected = true;
    m_imageSelect->SetVisible(true);
    if (isInit) engine::Play(ScaleTo(*this, 1.2f, 0.3).SetGuard(LifeToken()));
    else SetScale(1.2f);
}

void ChallengeRewardItem::UnSelect() {
    IsSelected = false;
    m_imageSelect->SetVisible(false);
    engine::Play(ScaleTo(*this, 1.0f, 0.3).SetGuard(LifeToken()));
}

void ChallengeRewardItem::MoveTo(int index) {
    if (index < 0 || index > 4) {
        // Off one end: jump, hidden, to the other.
        SetIdx(index < 0 ? 4 : 0);
        return;
    }
    // Index takes the target before the tween ends, so IsMoving is what keeps OnClick quiet on the
    // way.
    Index = index;
    SetVisible(true);
    IsMoving = true;
    engine::Play(engine::MoveTo(*this, RewardPosArr[static_cast<std::size_t>(index)], 0.3)
                     .OnComplete([this] {
                         IsMoving = false;
                         // A slot that slid to 0 or 4 stays visible during the slide and
                         // disappears on arrival.
                         SetVisible(Index >= 1 && Index <= 3);
                     })
                     .SetGuard(LifeToken()));
}

void ChallengeRewardItem::MoveLeft() { MoveTo(Index - 1); }
void ChallengeRewardItem::MoveRight() { MoveTo(Index + 1); }

}  // namespace reel
