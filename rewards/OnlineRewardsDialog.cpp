/*
 * Lists the day's play-time gifts as cards and lets the player collect the one that is due. The
 * dialog's constructor makes one OnlineRewardCtrl per gift and wires it to the diamond animation
 * and the balance display. Show fills the cards through Init, and RefreshTime then updates the
 * played time and the buttons about once a second. Cards keep no progress of their own: they read
 * OnlineManager, and a collect click goes back to it.
 */
#include "rewards/OnlineRewardsDialog.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/ItemEmoji.h"
#include "gameui/UiLook.h"
#include "rewards/OnlineManager.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{640, 1000};
constexpr Vec2 kCardSize{580, 112};
// Number of goods labels on a card. Init fills them from the start of the gift's list, so goods
// beyond the second have no label although they are still granted.
constexpr int kSlots = 2;
}  // namespace

OnlineRewardCtrl::OnlineRewardCtrl(std::string name, int index) : Node(std::move(name)), OnlineRewardIndex(index) {
    SetSize(kCardSize);
    auto* back = Add<Panel>("Back", kCardSize, Color::White(), 24);
    back->SetGradient(Color::Rgb(0xFFFFFF), Color::Rgb(0xF3EAD6));
    back->SetBorder(Color::Rgb(0xD9C9A6), 3);
    TextStyle tip = look::Text(30, look::kInk, FontWeight::Black);
    tip.align = TextAlign::Left;
    m_timeTips = Add<Label>("TimeTipsText", "", tip);
    m_timeTips->SetSize({170, 50});
    m_timeTips->SetPosition({-195, 0});
    m_timeTips->SetBestFit(18);
    for (int k = 0; k < kSlots; ++k) {
        auto* slot = Add<Label>("Goods" + std::to_string(k), "", look::Text(32, look::kInk, FontWeight::Black));
        slot->SetSize({100, 56});
        // The slots are centred at x = -55 and x = 45, between the time text on the left and the
        // button on the right.
        slot->SetPosition({-55.0f + 100.0f * static_cast<float>(k), 0});
        slot->SetBestFit(18);
        m_goods.push_back(slot);
    }
    m_collectButton = AddDialogButton(*this, "CollectButton", TextByKey("online_4"), ButtonLook::Mint, {150, 76},
                                      {200, 0}, [this] { OnClickCollect(); }, "CollectText");
    // Shares its place with the collect button; RefreshButton shows one of the two according to
    // the collected mark.
    m_overObject = Add<Label>("OverObject", "✅", look::Text(48));
    m_overObject->SetSize({150, 76});
    m_overObject->SetPosition({200, 0});
}

// Looks up the gift again and fills in the text that stays fixed while the dialog is open. m_info
// points into the manager's own ladder, so the card does not own it. An index without a gift hides
// the card.
void OnlineRewardCtrl::Init() {
    OnlineManager* manager = OnlineManager::instance;
    m_info = manager ? manager->GetOnlineRewardInfo(OnlineRewardIndex) : nullptr;
    SetVisible(m_info != nullptr);
    if (!m_info) return;
    std::string tip = TextByKey("online_3");
    // Puts the minutes in place of the X in the translated text: 300 seconds turns " X" into " 5".
    // The division drops a remainder, so 90 seconds reads as 1. A text without " X" is shown
    // unchanged.
    if (const auto at = tip.find(" X"); at != std::string::npos)
        tip.replace(at, 2, " " + std::to_string(m_info->OnlineTime / 60));
    m_timeTips->SetText(tip);
    for (std::size_t k = 0; k < m_goods.size(); ++k) {
        const bool shown = k < m_info->RewardGoods.size();
        m_goods[k]->SetVisible(shown);
        if (shown)
            m_goods[k]->SetText(ItemEmoji(m_info->RewardGoods[k].GoodsId) + " x" + std::to_string(m_info->RewardGoods[k].GoodsNum));
    }
    RefreshButton();
}

// Brings the card in line with the manager's state. It is called from Init and again by the
// dialog's timer, which is how a card learns that its gift has come due or that an earlier one was
// collected.
void OnlineRewardCtrl::RefreshButton() {
    OnlineManager* manager = OnlineManager::instance;
    if (!manager || !m_info) return;
    const bool collected = manager->GetOnlineRewardCollectState(OnlineRewardIndex);
    m_overObject->SetVisible(collected);
    m_collectButton->SetVisible(!collected);
    if (collected) return;
    // Only the gift that is due can be taken; the others wait their turn.
    isClick = manager->CurrentCanReward && manager->currentLevel == OnlineRewardIndex;
    m_collectButton->SetEnabled(isClick);
    // A gift that waits says how long, or that another comes first.
    std::string label = TextByKey("online_4");
    // SecondsToNext refers to the manager's current gift, so the time appears on that card alone
    // and the later ones show a lock. With 125 seconds left the label ends in 2:05.
    if (!isClick) {
        const int left = manager->SecondsToNext();
        label = manager->currentLevel == OnlineRewardIndex && left > 0
                    ? "⏳ " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60)
                    : "🔒";
    }
    if (Label* text = ButtonText(*m_collectButton, "CollectText")) text->SetText(label);
}

// Collects the gift and updates this card at once. The other cards catch up at the dialog's next
// refresh, up to a second later.
void OnlineRewardCtrl::OnClickCollect() {
    OnlineManager* manager = OnlineManager::instance;
    if (!isClick || !manager) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    const std::vector<GoodsInfo> granted = manager->SetOnlineRewardCollected();
    // The manager collects whichever gift is current, not the one at this card's index. Without
    // this reset, a second click could take the next gift if that one was already due.
    isClick = false;
    m_overObject->SetVisible(true);
    m_collectButton->SetVisible(false);
    const bool diamonds = std::any_of(granted.begin(), granted.end(), [](const GoodsInfo& g) {
        return g.GoodsId == static_cast<int>(PropType::Diamond);
    });
    // With no diamonds granted, or with no animation or target wired up, the balance is reported
    // straight away instead of through the animation.
    if (!diamonds || !DiamondFly || !FlyTarget) {
        if (OnBalanceChanged) OnBalanceChanged();
        return;
    }
    // The flight starts at the first goods label, whichever slot holds the diamonds. The balance
    // refresh is handed over as the animation's callback.
    DiamondFly->InitFlyGoldShow(m_goods.front()->WorldCenter(), FlyTarget->WorldCenter(), [this] {
        if (OnBalanceChanged) OnBalanceChanged();
    });
}

OnlineRewardsDialog::OnlineRewardsDialog() : DialogBase("OnlineRewardsDialog") {
    BuildCard(kCard, TextByKey("online_1"), "TitleText");
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 420});
    m_textCurDiamond = balance.count;
    m_diamondImage = balance.icon;
    m_currentTimeTips = AddDialogText(card, "CurrentTimeTipsText", "", {560, 50}, {0, 350}, 30);
    auto* list = card.Add<Node>("OnlineRewardsView");
    m_diamondFly = card.Add<GoldFly>();
    m_diamondFly->SetName("DiamondFly");
    m_diamondFly->SetOrder(10);
    // The cards are made once, here, so the manager has to exist before the dialog is built;
    // otherwise the list stays empty.
    const int gifts = OnlineManager::instance ? OnlineManager::instance->GiftCount() : 0;
    for (int i = 0; i < gifts; ++i) {
        auto* ctrl = list->Add<OnlineRewardCtrl>("OnlineReward" + std::to_string(i + 1), i);
        // Cards go down in steps of 122, at y = 260, 138, 16 and so on, which leaves a gap of 10
        // between cards 112 high.
        ctrl->SetPosition({0, 260.0f - 122.0f * static_cast<float>(i)});
        ctrl->FlyTarget = m_diamondImage;
        ctrl->DiamondFly = m_diamondFly;
        // Runs after a collect and refreshes both the pill in this dialog and the head display,
        // which otherwise would keep the old amount.
        ctrl->OnBalanceChanged = [this] {
            if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
            if (GameHead::instance) GameHead::instance->Init();
        };
        m_cards.push_back(ctrl);
    }
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });
}

void OnlineRewardsDialog::Show() {
    if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
    // Init must come before RefreshTime, because RefreshButton does nothing on a card whose m_info
    // has not been set.
    for (OnlineRewardCtrl* card : m_cards) card->Init();
    RefreshTime();
    // Restarts the interval, so the next refresh comes a full second after the one just made.
    m_oneTime = 0;
    ShowPanelEvent();
}

void OnlineRewardsDialog::RefreshTime() {
    const int t = OnlineManager::instance ? OnlineManager::instance->OnlineTime : 0;
    m_currentTimeTips->SetText(TextByKey("online_2") + std::to_string(t / 60) + " min " + std::to_string(t % 60) + " s");
    for (OnlineRewardCtrl* card : m_cards) card->RefreshButton();
}

void OnlineRewardsDialog::OnFrame(double dt) {
    m_oneTime += dt;
    if (m_oneTime < 1.0) return;
    m_oneTime = 0;
    RefreshTime();
}

void OnlineRewardsDialog::OnClickClose() {
    // On the level screen, closing also lifts the pause that the gift button set before opening
    // the dialog. Any other way of closing it there needs the same step, or the countdowns stay
    // paused.
    if (Engine::Instance().Scenes().Current() == "Main") {
        EnumEventSystem::SendEvent(EnumEvent::Prop);
        PauseCountdowns(false);
    }
    PlayClick();
    Hide();
}

}  // namespace reel
