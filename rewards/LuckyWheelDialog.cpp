/*
 * Shows the prize wheel and plays one spin as a chain of timed steps whose result is settled
 * before anything moves. Show takes the six slots and the winning one from LuckyWheelManager, Turn
 * brings the wheel round to it, Stopped reveals the prize, and Grant hands it out and closes the
 * dialog. Because the prize is stored first, Grant can run before the wheel has turned. The
 * delayed steps share m_spin and isAddDrop, which cancel steps left from an earlier spin or
 * overtaken by a prize already taken.
 */
#include "rewards/LuckyWheelDialog.h"

#include <cmath>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/ItemEmoji.h"
#include "gameui/UiLook.h"
#include "rewards/LuckyWheelManager.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

namespace {

constexpr Vec2 kCard{660, 1000};
constexpr float kWheelDiameter = 520;
constexpr Vec2 kWheelAt{0, 100};
constexpr const char* kLightsId = "LuckyWheel.lights";
// Alternating sector colours; the labels on them are dark ink.
constexpr Color kSectors[] = {Color::Rgb(0xFFE29A), Color::Rgb(0xFFF6DA)};

// Slot i sits where the pointer (at the top) reads it when the wheel has turned to
// 30 + 60 * i degrees.
float SlotAngle(int i) { return 60.0f - 60.0f * static_cast<float>(i); }
float PrizeAngle(int chooseIndex) { return 30.0f + 60.0f * static_cast<float>(chooseIndex); }

bool ReducedMotion() { return Engine::Instance().Tweens().ReducedMotion(); }

}  // namespace

LuckyWheelDialog::LuckyWheelDialog() : DialogBase("LuckyWheelDialog") {
    BuildCard(kCard, TextByKey("wheel_2"), "TitleText");
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 420});
    m_diamondText = balance.count;
    m_diamondImage = balance.icon;

    auto* rim = card.Add<Ring>("WheelRim", kWheelDiameter + 40, 0, Color::Rgb(0x6C4BD8));
    rim->SetPosition(kWheelAt);
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        // Twelve lights stand 30 degrees apart at radius 270, midway between the wheel's edge at
        // 260 and the rim's at 280. They are children of the rim, not of m_wheel, so they stay put
        // while the wheel turns.
        const float a = static_cast<float>(i) * 30.0f * 3.14159265f / 180.0f;
        auto* light = rim->Add<Ring>("Light" + std::to_string(i), 18, 0, look::kGold);
        light->SetPosition({std::cos(a) * (kWheelDiameter / 2 + 10), std::sin(a) * (kWheelDiameter / 2 + 10)});
        m_lights[i] = light;
    }
    m_wheel = card.Add<Node>("WheeelPart");
    m_wheel->SetPosition(kWheelAt);
    for (int i = 0; i < LuckyWheelManager::kSlots; ++i) {
        auto* sector = m_wheel->Add<Ring>("Sector" + std::to_string(i), kWheelDiameter, 0, kSectors[i % 2]);
        sector->Fill().mode = FillMode::Radial;
        // A sixth of the circle is 60 degrees. Unrotated, the sector covers 90 down to 30 and is
        // centred on 60, which is why 60 is subtracted below: slot 0 needs no rotation and slot 1
        // is turned by -60.
        sector->SetFillAmount(1.0f / 6.0f);
        // A radial fill starts at the top and runs clockwise: turn it onto the slot.
        sector->SetRotation(SlotAngle(i) - 60.0f);
        const float a = SlotAngle(i) * 3.14159265f / 180.0f;
        auto* slot = m_wheel->Add<Node>("Slot" + std::to_string(i));
        slot->SetPosition({std::cos(a) * 165, std::sin(a) * 165});
        slot->SetRotation(SlotAngle(i) - 90.0f);  // reads upright when it is under the pointer
        m_goodsImages[static_cast<std::size_t>(i)] = slot->Add<Label>("GoodsImage", "", look::Text(64));
        m_goodsImages[static_cast<std::size_t>(i)]->SetSize({90, 80});
        m_goodsImages[static_cast<std::size_t>(i)]->SetPosition({0, 22});
        m_countTexts[static_cast<std::size_t>(i)] = slot->Add<Label>("CountText", "", look::Text(32, look::kInk, FontWeight::Black));
        m_countTexts[static_cast<std::size_t>(i)]->SetSize({110, 44});
        m_countTexts[static_cast<std::size_t>(i)]->SetPosition({0, -38});
    }
    auto* hub = card.Add<Ring>("Hub", 90, 0, Color::Rgb(0x6C4BD8));
    hub->SetPosition(kWheelAt);
    hub->Add<Label>("HubStar", "⭐", look::Text(48))->SetSize({60, 60});
    auto* pointer = card.Add<Label>("Pointer", "🔻", look::Text(70));
    pointer->SetSize({90, 90});
    pointer->SetPosition(kWheelAt + Vec2{0, kWheelDiameter / 2 + 10});
    m_goodsLight = card.Add<Label>("GoodsLightObject", "✨", look::Text(90));
    m_goodsLight->SetSize({120, 120});
    // The same distance of 165 from the centre as the slot nodes, but attached to the card, so it
    // marks whichever slot stops at the top.
    m_goodsLight->SetPosition(kWheelAt + Vec2{0, 165});

    m_giftPart = card.Add<Node>("WheelGiftPart");
    m_giftPart->SetPosition({0, -260});
    m_wheelGoodsImage = m_giftPart->Add<Label>("WheelGoodsImage", "", look::Text(70));
    m_wheelGoodsImage->SetSize({100, 90});
    m_wheelGoodsImage->SetPosition({-60, 0});
    m_wheelCountText = m_giftPart->Add<Label>("WheelCountText", "", look::Text(48, look::kInk, FontWeight::Black));
    m_wheelCountText->SetSize({160, 64});
    m_wheelCountText->SetPosition({60, 0});

    m_collectButton = AddDialogButton(card, "CollectButton", TextByKey("wheel_3"), ButtonLook::Mint, {300, 100},
                                      {0, -390}, [this] { OnClickCollectButton(); }, "CollectText");
    m_closeButton = AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickCloseButton(); }, "CloseButton");
    m_diamondFly = card.Add<GoldFly>();
    m_diamondFly->SetName("DiamondFly");
    m_diamondFly->SetOrder(10);
    // Escape closes as the close button does, once that is shown.
    SetBackButton("CloseButton");
    SetMainButton(m_collectButton);
}

void LuckyWheelDialog::Show() {
    LuckyWheelManager* manager = LuckyWheelManager::instance;
    // Without a manager there is no prize to draw, so the dialog is not shown at all.
    if (!manager) return;
    ++m_spin;
    isAddDrop = false;
    isHaveDiamond = false;
    if (DataManager::instance) ShowBalance(*m_diamondText, DataManager::instance->GetDiamond());
    m_closeButton->SetVisible(false);
    m_giftPart->SetVisible(false);
    m_collectButton->SetVisible(false);
    m_goodsLight->SetVisible(false);
    // The light tweens loop without end, and a spin cut short never reaches the kill in Stopped.
    // Killing one can leave its light half faded, hence the opacity reset that follows.
    KillTweens(kLightsId);
    for (Node* light : m_lights) light->SetOpacity(1.0f);
    m_wheel->SetRotation(30.0f);

    int chooseIndex = 0;
    const std::vector<GoodsInfo> slots = manager->GetWheelGoodsInfos(Engine::Instance().GetRandom(), chooseIndex);
    for (std::size_t i = 0; i < slots.size() && i < m_goodsImages.size(); ++i) {
        m_goodsImages[i]->SetText(ItemEmoji(slots[i].GoodsId));
        m_countTexts[i]->SetText("x" + std::to_string(slots[i].GoodsNum));
    }
    m_currentGoods = slots[static_cast<std::size_t>(chooseIndex)];
    m_wheelGoodsImage->SetText(ItemEmoji(m_currentGoods.GoodsId));
    m_wheelCountText->SetText("x" + std::to_string(m_currentGoods.GoodsNum));
    // Reduced motion: no six seconds of turning; the wheel fades in with the dialog
    // already on its prize.
    if (ReducedMotion()) m_wheel->SetRotation(PrizeAngle(chooseIndex));
    // The turn starts from the opening's callback. chooseIndex is captured by value because this
    // local may be gone by then.
    ShowPanelEvent([this, chooseIndex] { Turn(chooseIndex); });
}

void LuckyWheelDialog::ThisSpinAfter(double seconds, std::function<void()> fn) {
    // The conditions are tested when the delay ends, not when the step is scheduled. spin keeps
    // the number of the spin that asked: a step from spin 3 is dropped if Show has counted on to
    // 4.
    GetRoutines().After(seconds, [this, spin = m_spin, fn = std::move(fn)] {
        if (spin == m_spin && Visible() && !isAddDrop) fn();
    });
}

void LuckyWheelDialog::Turn(int chooseIndex) {
    // Escape while the dialog opened already took the prize; it closes after its flight.
    if (isAddDrop) return;
    if (ReducedMotion()) {
        m_wheel->SetRotation(PrizeAngle(chooseIndex));
        // The same draw as a spin takes, so what the random numbers give afterwards
        // does not depend on the motion setting.
        Engine::Instance().GetRandom().Range(15, 19);
        Stopped();
        return;
    }
    // The turn is worked out from where a spin starts.
    m_wheel->SetRotation(30.0f);
    // The lights chase while the wheel turns.
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        // Neighbouring lights start at opposite ends, even ones rising from 0.3 and odd ones
        // falling from 1, and swap every quarter second.
        m_lights[i]->SetOpacity(i % 2 ? 1.0f : 0.3f);
        Play(FadeTo(*m_lights[i], i % 2 ? 0.3f : 1.0f, 0.25).SetLoops(-1, LoopType::Yoyo).SetId(kLightsId).SetGuard(LifeToken()));
    }
    ThisSpinAfter(0.5, [this, chooseIndex] {
        if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Wheel);
        const int turns = Engine::Instance().GetRandom().Range(15, 19);
        // A relative turn from 30 degrees; negative is clockwise. With chooseIndex 2 and 15 turns
        // it is 120 - 5400 - 360 = -5640, ending at -5610, which is the same position as 150, the
        // PrizeAngle of slot 2. The turns must stay whole multiples of 360, or the wheel would
        // stop off its prize.
        const float by = static_cast<float>(chooseIndex * 60 - turns * 360 - 360);
        Play(RotateTo(*m_wheel, by, kSpinSeconds).SetRelative().SetEase(Ease::OutQuint).SetGuard(LifeToken()));
        // The extra hundredth of a second lets the tween finish first. Counted from the start of
        // Turn, the buttons appear after 0.5 + 6.01 + 1.01 = 7.52 seconds.
        ThisSpinAfter(kSpinSeconds + 0.01, [this] { Stopped(); });
    });
}

// Reached by timer after a spin, or straight from Turn under reduced motion, when no light tweens
// were started and the kill has nothing to stop.
void LuckyWheelDialog::Stopped() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::WheelReward);
    m_goodsLight->SetVisible(true);
    KillTweens(kLightsId);
    for (Node* light : m_lights) light->SetOpacity(1.0f);
    // Going through ThisSpinAfter keeps the buttons from appearing if the prize is taken during
    // this pause.
    ThisSpinAfter(kRevealSeconds, [this] {
        m_closeButton->SetVisible(true);
        m_goodsLight->SetVisible(false);
        m_giftPart->SetVisible(true);
        m_collectButton->SetVisible(true);
    });
}

void LuckyWheelDialog::OnClickCollectButton() {
    PlayClick();
    Grant();
}

void LuckyWheelDialog::OnClickCloseButton() {
    PlayClick();
    Grant();
}

void LuckyWheelDialog::Grant() {
    // The flag is raised before the grant and lowered only by the next Show, so a second press,
    // for instance while the diamonds are flying, returns here without paying again.
    if (isAddDrop) return;
    isAddDrop = true;
    GrantRewardItem(m_currentGoods.GoodsId, m_currentGoods.GoodsNum);
    isHaveDiamond = m_currentGoods.GoodsId == static_cast<int>(PropType::Diamond);
    if (!isHaveDiamond) {
        Close();
        return;
    }
    // The diamonds are already granted when the flight starts; only the displayed balance waits
    // for them to land. Close sits in the callback, so the dialog stays up until then.
    m_diamondFly->InitFlyGoldShow(m_wheelGoodsImage->WorldCenter(), m_diamondImage->WorldCenter(), [this] {
        if (DataManager::instance) ShowBalance(*m_diamondText, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
        Close();
    });
}

void LuckyWheelDialog::Close() {
    Hide();
    if (m_onClosed) m_onClosed();
}

}  // namespace reel
