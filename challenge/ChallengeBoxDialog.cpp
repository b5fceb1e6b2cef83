/*
 * Presents a challenge reward and grants it once the player collects. Show takes one of two paths:
 * ranks 1 to 3 of the weekly ranking get a box to tap open and then a carousel to choose from,
 * while other cases show a single item with the collect button at once. The box rocks through
 * BoxDefaultMove until OnClickBox opens it and fills the tiles, and OnClickChallengeBoxGift turns
 * them. Both paths end in OnClickConfirm. The flags isClick and isClickCollect, set again by Show,
 * let each box open once and each reward be paid once.
 */
#include "challenge/ChallengeBoxDialog.h"

#include <algorithm>

#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeRewardItem.h"
#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/ItemEmoji.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{640, 760};
constexpr const char* kBoxMoveSeq = "BoxMoveSeq";
// Gold, silver and bronze boxes.
constexpr Color kBoxColors[] = {Color::Rgb(0xFFD54A), Color::Rgb(0xCFD8DC), Color::Rgb(0xD99A5B)};
}  // namespace

// Builds the widgets of both paths a single time; Show later decides which of them are visible, so
// the dialog can be reused for another reward.
ChallengeBoxDialog::ChallengeBoxDialog() : DialogBase("ChallengeBoxDialog") {
    m_textTitle = BuildCard(kCard, TextByKey("ce_box_title"), "TextTitle");
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 290});
    m_shopDiamond = balance.pill;
    m_textCurDiamond = balance.count;
    m_diamondIcon = balance.icon;

    m_imageBox = card.Add<Button>("ImageBox", Vec2{240, 240});
    m_imageBox->SetPosition({0, 40});
    m_imageBox->SetOnClick([this] { OnClickBox(); });
    // The glow and the box picture are children of the button, so they move, turn and scale with
    // it and need no tweens of their own.
    m_boxGlow = m_imageBox->Add<Label>("ImageBoxStayEft", "✨", look::Text(220));
    m_boxGlow->SetSize({260, 260});
    m_boxGlow->SetOpacity(0.6f);
    auto* box = m_imageBox->Add<Label>("ImageBoxTop", "🎁", look::Text(180));
    box->SetSize({220, 220});
    m_textTip = AddDialogText(card, "TextTip", TextByKey("ce_box_tip"), {540, 60}, {0, -200}, 30);

    m_rewardListGO = card.Add<Node>("RewardListGO");
    m_rewardListGO->SetClipsChildren(true);
    // Tall enough for the chosen tile at its grown size; the ends stay clipped.
    m_rewardListGO->SetSize({600, 400});
    m_rewardListGO->SetPosition({0, -40});
    // A slot's place in this array is not its place on screen once the carousel has turned; the
    // later code goes by each slot's Index instead.
    for (std::size_t i = 0; i < m_rewardItems.size(); ++i)
        m_rewardItems[i] = m_rewardListGO->Add<ChallengeRewardItem>("RewardItem" + std::to_string(i));

    m_rewardOne = card.Add<Node>("RewardOne");
    m_rewardOne->SetPosition({0, 60});
    m_imageRewardOne = m_rewardOne->Add<Label>("ImageRewardOne", "", look::Text(130));
    m_imageRewardOne->SetSize({200, 170});
    m_textRewardOneNum = m_rewardOne->Add<Label>("TextRewardOneNum", "", look::Text(50, look::kInk, FontWeight::Black));
    m_textRewardOneNum->SetSize({240, 64});
    m_textRewardOneNum->SetPosition({0, -120});

    m_btConfirm = AddDialogButton(card, "BtConfirm", TextByKey("ce_collect"), ButtonLook::Mint, {300, 100},
                                  {0, -285}, [this] { OnClickConfirm(); });
    SetMainButton(m_btConfirm);
    // The share button the box carries; it stays hidden, and shares the game's page.
    m_btShare = AddDialogButton(card, "BtShare", "🔗 " + TextByKey("down_6"), ButtonLook::Gold, {220, 90},
                                {0, -400}, [this] { OnClickBtShare(); });
    m_btShare->SetVisible(false);
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetOrder(10);
}

void ChallengeBoxDialog::OnClickBtShare() {
    // Without a data manager the share link falls back to id 1.
    const int shareId = DataManager::instance ? DataManager::instance->GetShareId() : 1;
    SdkManager& sdk = SdkManager::Instance();
    sdk.FBShareLink(sdk.GetShareLink(std::to_string(shareId)), {});
}

void ChallengeBoxDialog::OnShown() {
    // The tiles report taps through this global event, so the dialog listens only while it is
    // shown. OnHidden has to name the same event and method to take the handler off again.
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeBoxGift, OnEvent(this, &ChallengeBoxDialog::OnClickChallengeBoxGift));
}

void ChallengeBoxDialog::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeBoxGift, OnEvent(this, &ChallengeBoxDialog::OnClickChallengeBoxGift));
}

// The rank counts from 1 and the position is in world coordinates. Without a challenge manager
// nothing is shown. A daily rank is held to the reward list: with three rewards, rank 5 gets the
// third.
void ChallengeBoxDialog::Show(int rank, Vec2 position, bool isDay) {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    m_IsDay = isDay;
    if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
    m_rank = rank;
    isClick = true;
    isClickCollect = true;
    m_showBox = false;
    // Everything is hidden first and each path shows only what it needs, so nothing remains from
    // an earlier reward. Hiding the title's parent takes the title with it.
    m_textTitle->Parent()->SetVisible(false);
    m_rewardListGO->SetVisible(false);
    m_btConfirm->SetVisible(false);
    m_btShare->SetVisible(false);
    m_textTip->SetVisible(false);
    m_rewardOne->SetVisible(false);
    m_shopDiamond->SetVisible(false);
    m_boxGlow->SetVisible(false);
    m_imageBox->SetVisible(false);

    // The lookup comes before the indexing below, which would add an empty entry for a rank
    // without a box. The range check also keeps the colour index between 0 and 2.
    if (cm->status == ChallengeStatus::WEEK_DAY && rank >= 1 && rank < 4 && cm->BoxGiftMap.count(rank)) {
        m_showBox = true;
        taskRewardItems = cm->BoxGiftMap[rank];
        if (auto* lid = m_imageBox->FindAs<Label>("ImageBoxTop")) lid->SetTint(kBoxColors[rank - 1]);
        m_imageBox->SetVisible(true);
        ShowPanelEvent();
        // The box flies in from the row that was claimed.
        m_boxRest = {0, 40};
        m_imageBox->SetScale(0.8f);
        m_imageBox->SetRotation(0);
        // The claimed row lies elsewhere in the tree, so its world position is converted to the
        // space of the box's parent, in which the box is placed.
        m_imageBox->SetPosition(m_imageBox->Parent()->WorldToLocal(position));
        // Grows from 0.8 to 1.4 during the 0.3 s flight; on landing the box shrinks to 1.0 in 0.15
        // s.
        engine::Play(ScaleTo(*m_imageBox, 1.4f, 0.3).SetGuard(m_imageBox->LifeToken()));
        engine::Play(MoveTo(*m_imageBox, m_boxRest, 0.3)
                         .OnComplete([this] {
                             m_textTitle->Parent()->SetVisible(true);
                             m_boxGlow->SetVisible(true);
                             m_textTip->SetVisible(true);
                             m_textTip->SetText(TextByKey("ce_box_open"));
                             engine::Play(ScaleTo(*m_imageBox, 1.0f, 0.15).SetGuard(m_imageBox->LifeToken()));
                             // The rocking starts only after landing.
                             BoxDefaultMove();
                         })
                         .SetGuard(m_imageBox->LifeToken()));
        return;
    }
    // One item: the week's reward for ranks 4 to 10, or a daily one.
    if (cm->status == ChallengeStatus::WEEK_DAY) curRewardItem = cm->BaseWeekRewardItem;
    else if (!cm->DayRankRewardItems.empty())
        curRewardItem = cm->DayRankRewardItems[static_cast<std::size_t>(
            std::clamp(rank - 1, 0, static_cast<int>(cm->DayRankRewardItems.size()) - 1))];
    // On this path OnClickConfirm grants the very item shown here, since m_showBox stays false.
    m_imageRewardOne->SetText(ItemEmoji(curRewardItem.ID));
    m_textRewardOneNum->SetText("x" + std::to_string(curRewardItem.Count));
    m_textTitle->Parent()->SetVisible(true);
    m_rewardOne->SetVisible(true);
    m_btConfirm->SetVisible(true);
    m_shopDiamond->SetVisible(true);
    ShowPanelEvent();
}

// One round rocks the box for 0.4 s, rests 0.2 s and then calls this method again. The check of
// isClick ends the chain once the box has been tapped.
void ChallengeBoxDialog::BoxDefaultMove() {
    if (!isClick) return;
    // The id lets OnClickBox stop the round midway, and the guard ties the sequence, whose
    // callback uses this dialog, to the life of the box.
    engine::Play(Tween::Sequence()
                     .Append(RotateTo(*m_imageBox, -15, 0.1))
                     .Append(RotateTo(*m_imageBox, 0, 0.1))
                     .Append(RotateTo(*m_imageBox, 15, 0.1))
                     .Append(RotateTo(*m_imageBox, 0, 0.1))
                     .AppendInterval(0.2)
                     .AppendCallback([this] { BoxDefaultMove(); })
                     .SetId(kBoxMoveSeq)
                     .SetGuard(m_imageBox->LifeToken()));
}

void ChallengeBoxDialog::OnClickBox() {
    if (!isClick) return;
    isClick = false;
    // The rocking has to be stopped before the rotation is reset, or a running turn would tilt the
    // box again.
    KillTweens(kBoxMoveSeq);
    m_imageBox->SetRotation(0);
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::TreasureBox);
    m_boxGlow->SetVisible(false);
    m_imageBox->SetEnabled(false);
    // The box is squashed for 0.2 s, then stretches and rises 60 units together in 0.1 s, and only
    // then gives way to the tiles.
    engine::Play(Tween::Sequence()
                     .Append(ScaleTo(*m_imageBox, Vec2{1.0f, 0.85f}, 0.2))
                     .Append(ScaleTo(*m_imageBox, Vec2{1.0f, 1.35f}, 0.1))
                     .Join(MoveTo(*m_imageBox, m_boxRest + Vec2{0, 60}, 0.1))
                     .AppendCallback([this] {
                         // Although the box is now hidden, its position, scale and enabled state
                         // are restored for the next reward; Show does not enable the button
                         // itself.
                         m_imageBox->SetPosition(m_boxRest);
                         m_imageBox->SetScale(1.0f);
                         m_imageBox->SetVisible(false);
                         m_imageBox->SetEnabled(true);
                         m_rewardListGO->SetVisible(true);
                         m_btConfirm->SetVisible(true);
                         m_textTip->SetVisible(true);
                         m_textTip->SetText(TextByKey("ce_box_tip"));
                         m_shopDiamond->SetVisible(true);
                         // Time, diamonds, hints on either side of the diamonds in the middle.
                         const auto& items = taskRewardItems;
                         // The order below uses indexes 0 to 2, so a shorter list must not get
                         // that far.
                         if (items.size() < 3) return;
                         // Three items fill five slots as a repeating ring, so item 1 is in the
                         // middle and each slot's right neighbour holds the next item, with 0
                         // following 2.
                         const std::size_t order[] = {2, 0, 1, 2, 0};
                         for (std::size_t i = 0; i < m_rewardItems.size(); ++i) {
                             m_rewardItems[i]->SetData(items[order[i]]);
                             // Clears what an earlier box left behind, so that the middle tile is
                             // the only one selected afterwards.
                             m_rewardItems[i]->IsSelected = false;
                             m_rewardItems[i]->SetScale(1.0f);
                             m_rewardItems[i]->SetIdx(static_cast<int>(i));
                         }
                         m_rewardItems[2]->Select(true);
                     })
                     .SetGuard(m_imageBox->LifeToken()));
}

// The first argument is the Index of the tapped tile. The middle one, 2, is already chosen, and a
// missing argument counts as 2, so neither turns the carousel.
void ChallengeBoxDialog::OnClickChallengeBoxGift(int, const EventArgs& args) {
    const int a = ArgInt(args, 0, 2);
    if (a == 2) return;
    // The selection changes before any tile moves, while the tapped number still matches the Index
    // values.
    for (ChallengeRewardItem* slot : m_rewardItems) {
        if (slot->Index == a) slot->Select(false);
        else if (slot->IsSelected) slot->UnSelect();
    }
    for (ChallengeRewardItem* slot : m_rewardItems) {
        // A tile right of the middle is brought in by moving the whole row left, and one on the
        // left by moving it right.
        if (a > 2) slot->MoveLeft();
        else slot->MoveRight();
    }
    // Once the carousel has turned, the hidden ends take the items that come next.
    GetRoutines().After(0.3, [this] {
        const auto selected = std::find_if(m_rewardItems.begin(), m_rewardItems.end(),
                                           [](const ChallengeRewardItem* s) { return s->IsSelected; });
        // Checked again here because this runs 0.3 s after the tap.
        if (selected == m_rewardItems.end() || taskRewardItems.size() < 3) return;
        const auto j = std::find(taskRewardItems.begin(), taskRewardItems.end(), (*selected)->rewardItem);
        if (j == taskRewardItems.end()) return;
        // The place of the chosen item in the ring. After a tap to the right of the first layout k
        // is 2, so the left end gets item 0 and the right end item 1, and the row reads 0, 1, 2,
        // 0, 1.
        const auto k = static_cast<std::size_t>(j - taskRewardItems.begin());
        for (ChallengeRewardItem* slot : m_rewardItems) {
            if (slot->Index == 0) slot->SetData(taskRewardItems[(k + 1) % 3]);
            if (slot->Index == 4) slot->SetData(taskRewardItems[(k + 2) % 3]);
        }
    });
}

void ChallengeBoxDialog::OnClickConfirm() {
    if (!isClickCollect) return;
    TaskRewardItem item = curRewardItem;
    Vec2 from = m_imageRewardOne->WorldCenter();
    if (m_showBox) {
        const auto selected = std::find_if(m_rewardItems.begin(), m_rewardItems.end(),
                                           [](const ChallengeRewardItem* s) { return s->IsSelected; });
        // Returns before the flag is cleared, so the button still works once a tile is selected.
        if (selected == m_rewardItems.end()) return;
        item = (*selected)->rewardItem;
        from = (*selected)->WorldCenter();
    }
    // Cleared before anything is granted, so a second tap while the dialog waits to close pays
    // nothing.
    isClickCollect = false;
    PlayClick();
    m_btConfirm->SetEnabled(false);
    // The reward is granted before any animation, so the flying diamonds are only for show and the
    // amount does not depend on their arrival.
    GrantRewardItem(item.ID, item.Count);
    // Only diamonds have a balance on this card to fly to; other items go straight to closing.
    if (item.ID != static_cast<int>(PropType::Diamond)) {
        CloseSoon();
        return;
    }
    // The displayed balances are refreshed when the flight ends, so the number changes as the
    // diamonds arrive and not at the tap.
    m_goldFly->InitFlyGoldShow(from, m_diamondIcon->WorldCenter(), [this] {
        if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
        CloseSoon();
    });
}

// Leaves the result on screen for a second. The collect button is enabled again here because Show
// only makes it visible.
void ChallengeBoxDialog::CloseSoon() {
    GetRoutines().After(1.0, [this] {
        m_btConfirm->SetEnabled(true);
        Hide();
    });
}

}  // namespace reel
