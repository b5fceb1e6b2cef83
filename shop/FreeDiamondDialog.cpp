/*
 * Offers diamonds for watching a video, and remembers whether the player wants to skip the offer
 * next time. OpenFromVideoButton is the entry point: it either opens this card or starts the video
 * directly and lets the reward dialog pay. On the card, the watch button requests a video; its
 * reward callback saves the tick, adds the diamonds, and then plays a flight that hides the card
 * when it lands. The two paths pay in different places, so the amount is granted once on each.
 * Countdowns are paused and resumed by the shown and hidden handlers, while the direct path sends
 * its own pause events.
 */
#include "shop/FreeDiamondDialog.h"

#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/CountdownPause.h"
#include "shop/RewardDialog.h"

namespace reel {

using namespace engine;

// The most recently created dialog, or null. It does not own the object.
FreeDiamondDialog* FreeDiamondDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{600, 680};
// Where the diamonds land when no head bar is on screen: its usual place.
constexpr Vec2 kHeadDiamond{-306, 588};
}  // namespace

FreeDiamondDialog::FreeDiamondDialog() : DialogBase("FreeDiamondDialog") {
    instance = this;
    m_titleText = BuildCard(kCard, TextByKey("rewardvideo_1"));
    Panel& card = *BackImage();

    auto* glow = card.Add<Label>("Glow", "✨", look::Text(230));
    glow->SetSize({300, 280});
    glow->SetOpacity(0.5f);
    glow->SetPosition({0, 150});
    auto* diamond = card.Add<Label>("DiamondImage", "💎", look::Text(150));
    diamond->SetSize({200, 190});
    diamond->SetPosition({0, 160});
    // Kept because the flight starts from this picture's position at the moment of payment.
    m_diamondImage = diamond;
    TextStyle amount = look::Text(54, look::kInk, FontWeight::Black);
    amount.outline = Color::White();
    amount.outlineWidth = 3;
    auto* count = card.Add<Label>("TextCount", "+" + std::to_string(kDiamonds), amount);
    count->SetSize({200, 70});
    count->SetPosition({90, 90});
    AddDialogText(card, "TextExplain", TextByKey("rewardvideo_4"), {500, 100}, {0, 5}, 34);

    Button* watch = AddDialogButton(card, "BtVideo", "", ButtonLook::Gold, {380, 104}, {0, -110},
                                    [this] { OnVideoButtonClick(); }, "WatchVideoText");
    m_watchVideoText = ButtonText(*watch, "WatchVideoText");

    // The "don't ask again" choice: a tick box and its words, pressed as one.
    auto* noShow = card.Add<Button>("BtNoShow", Vec2{440, 64});
    noShow->SetPosition({0, -225});
    noShow->SetOnClick([this] { OnNoShowButtonClick(); });
    auto* box = noShow->Add<Panel>("TickBox", Vec2{48, 48}, Color::White(), 10);
    box->SetBorder(look::kMintBottom, 4);
    box->SetPosition({-190, 0});
    // The tick: a mint square with a white check drawn as two bars.
    auto* tick = box->Add<Panel>("ChooseObject", Vec2{36, 36}, look::kMint, 7);
    tick->SetGradient(look::kMintTop, look::kMintBottom);
    auto* shortBar = tick->Add<Panel>("TickA", Vec2{14, 6}, Color::White(), 3);
    shortBar->SetRotation(-45);
    shortBar->SetPosition({-7, -2});
    auto* longBar = tick->Add<Panel>("TickB", Vec2{24, 6}, Color::White(), 3);
    longBar->SetRotation(45);
    longBar->SetPosition({4, 2});
    // Only the inner square is kept: showing or hiding it sets or clears the tick, while the white
    // box around it stays.
    m_chooseObject = tick;
    TextStyle tips = look::Text(30, look::kInk, FontWeight::Bold);
    tips.align = TextAlign::Left;
    m_noShowTipsText = noShow->Add<Label>("NoShowTipsText", "", tips);
    m_noShowTipsText->SetSize({360, 56});
    m_noShowTipsText->SetPosition({30, 0});
    m_noShowTipsText->SetBestFit(18);

    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnCloseButtonClick(); });
    m_diamondFly = card.Add<GoldFly>();
    m_diamondFly->SetName("DiamondFly");
    m_diamondFly->SetOrder(10);
}

// Clears the pointer only if it still names this object; a newer dialog may have taken it over,
// and that one must stay reachable.
FreeDiamondDialog::~FreeDiamondDialog() {
    if (instance == this) instance = nullptr;
}

void FreeDiamondDialog::OnCreated() { instance = this; }

// Each opening starts afresh: the request lock is released and the tick is set again, whatever the
// player chose last time. The texts are also looked up here, not in the constructor, so they
// follow the language in use at opening.
void FreeDiamondDialog::Show() {
    m_isClick = false;
    m_chooseShow = true;
    m_chooseObject->SetVisible(true);
    m_diamondFly->SetVisible(false);
    m_noShowTipsText->SetText(TextByKey("rewardvideo_6"));
    if (m_watchVideoText) m_watchVideoText->SetText("▶ " + TextByKey("rewardvideo_5"));
    ShowPanelEvent();
}

void FreeDiamondDialog::OnShown() { PauseCountdowns(true); }

void FreeDiamondDialog::OnHidden() { PauseCountdowns(false); }

// Changes the choice for this opening only. It is saved when a video pays out, so closing the card
// without watching discards it.
void FreeDiamondDialog::OnNoShowButtonClick() {
    PlayClick();
    m_chooseShow = !m_chooseShow;
    m_chooseObject->SetVisible(m_chooseShow);
}

void FreeDiamondDialog::OnVideoButtonClick() {
    // One request at a time. A request that found no video says so and leaves the
    // button pressable for another try.
    if (m_isClick) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Locked before the request, so that a second press cannot start another and a callback that
    // runs during the call can still unlock it.
    m_isClick = true;
    PlayClick();
    std::weak_ptr<const void> alive = LifeToken();
    const bool started = dm->ShowRewardVideo(
        VideoType::Changzhu,
        [this, alive] {
            // The video can outlast the dialog. In that case nothing is paid here, as both the
            // choice and the flight belong to the dialog.
            if (alive.expired()) return;
            DataManager* data = DataManager::instance;
            if (!data) return;
            // The stored flag works opposite to how its name reads: true means the offer is
            // skipped from now on, since OpenFromVideoButton opens the card when it is false.
            data->SetIsShowVideoDialog(m_chooseShow);
            // The balance changes before the flight starts, so the payment does not depend on the
            // animation finishing. m_isClick stays set until the next Show, which keeps the button
            // from starting another video while the diamonds fly.
            data->AddDiamond(kDiamonds);
            const Vec2 target = GameHead::instance ? GameHead::instance->DiamondIconPosition() : kHeadDiamond;
            m_diamondFly->InitFlyGoldShow(m_diamondImage->WorldCenter(), target, [this] {
                // The head bar is refreshed at landing, so its count changes when the diamonds
                // reach it.
                Hide();
                if (GameHead::instance) GameHead::instance->Init();
            });
        },
        [this, alive] {
            // The video ended without a reward: only the lock is released, and the card stays open
            // for another try.
            if (!alive.expired()) m_isClick = false;
        });
    if (!started) {
        m_isClick = false;
        SayNoVideo(*this);
    }
}

void FreeDiamondDialog::OnCloseButtonClick() {
    PlayClick();
    Hide();
}

// A false stored flag, as before any ticked video, opens the offer. A true one goes straight to
// the video, and `reward` must then show and pay the result.
void FreeDiamondDialog::OpenFromVideoButton(RewardDialog& reward) {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (!dm->GetIsShowVideoDialog()) {
        Show();
        return;
    }
    // Sent before the request, so the clock is already stopped when the video starts; 1 pauses and
    // 0 resumes.
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 1);
    // The reward dialog resumes play when it closes; a video that never starts or is
    // closed early resumes it here, or the clock would stay stopped.
    std::weak_ptr<const void> alive = reward.LifeToken();
    // The raw pointer is used only after the token taken from the same dialog shows that it still
    // exists.
    RewardDialog* dialog = &reward;
    const bool started = dm->ShowRewardVideo(
        VideoType::Changzhu,
        [dialog, alive] {
            if (alive.expired()) return;
            // The false argument says the diamonds are not yet on the balance, so the reward
            // dialog grants them itself. Adding them here as well would pay twice.
            dialog->Show("freecoins", {GoodsInfo{static_cast<int>(PropType::Diamond), kDiamonds, 0, {}}}, false, {});
        },
        [] { EnumEventSystem::SendEvent(EnumEvent::PlayPause, 0); });
    if (!started) {
        // Undoes the pause sent above before the card opens, because the card pauses the
        // countdowns on its own while it is shown.
        EnumEventSystem::SendEvent(EnumEvent::PlayPause, 0);
        // Nothing to watch: the offer opens and says so, and the player may try again.
        Show();
        SayNoVideo(*this);
    }
}

}  // namespace reel
