/*
 * Offers a given number of diamonds for a video and pays them on the card itself. Show stores the
 * terms of the offer, the watch button requests the video with them, and the reward callback adds
 * the diamonds and plays a flight to the balance pill. The card hides when the flight lands, and
 * the head bar is then refreshed. A video that fails to start or is closed early leaves the card
 * open with the same terms.
 */
#include "shop/RewardVideoDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "services/SdkManager.h"
#include "gameui/CountdownPause.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

// Set by the constructor and again by OnCreated. Null when the dialog it names has been destroyed.
RewardVideoDialog* RewardVideoDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{600, 700};
// Text number 49 of the language table.
constexpr int kDoubleExplainId = 49;
}  // namespace

RewardVideoDialog::RewardVideoDialog() : DialogBase("RewardVideoDialog") {
    instance = this;
    BuildCard(kCard, TextByKey("rewardvideo_1"));
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 225});
    m_textCurDiamond = balance.count;
    m_targetDiamond = balance.icon;

    auto* glow = card.Add<Label>("Glow", "✨", look::Text(220));
    glow->SetSize({280, 260});
    glow->SetOpacity(0.5f);
    glow->SetPosition({0, 80});
    auto* diamond = card.Add<Label>("ImgDiamond", "💎", look::Text(140));
    diamond->SetSize({190, 180});
    diamond->SetPosition({0, 85});
    // Start of the diamond flight; the pill's icon, kept above as m_targetDiamond, is its end.
    m_imgDiamond = diamond;
    TextStyle amount = look::Text(54, look::kInk, FontWeight::Black);
    amount.outline = Color::White();
    amount.outlineWidth = 3;
    m_textCount = card.Add<Label>("TextCount", "", amount);
    m_textCount->SetSize({200, 70});
    m_textCount->SetPosition({95, 15});
    m_textExplain = AddDialogText(card, "TextExplain", "", {500, 100}, {0, -70}, 34);

    m_btWatch = AddDialogButton(card, "BtWatch", "", ButtonLook::Gold, {380, 104}, {0, -215},
                                [this] { OnClickBtWatch(); }, "BtWatchText");
    m_btWatchText = ButtonText(*m_btWatch, "BtWatchText");
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetOrder(10);
}

RewardVideoDialog::~RewardVideoDialog() {
    // When scenes overlap, a newer dialog may already be registered; the test keeps the old one's
    // destruction from wiping it out.
    if (instance == this) instance = nullptr;
}

void RewardVideoDialog::OnCreated() { instance = this; }

// Enables the button again, since a paid video leaves it disabled. The terms stay in the members
// because the video callback reads them later, when these arguments are gone.
void RewardVideoDialog::Show(VideoType type, int nCount, bool bDouble, std::function<void()> closeEvent) {
    m_btWatch->SetEnabled(true);
    ShowPanelEvent();
    m_typeVideo = type;
    m_nCount = nCount;
    m_bDouble = bDouble;
    m_actionClose = std::move(closeEvent);
    if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
    m_textCount->SetText("x" + std::to_string(nCount));
    // bDouble changes the explanation only; the amount paid is nCount in both cases, so the caller
    // must pass the final number.
    m_textExplain->SetText(bDouble ? TextById(kDoubleExplainId) : TextByKey("rewardvideo_4"));
    if (m_btWatchText) m_btWatchText->SetText("▶ " + TextByKey("rewardvideo_5"));
}

void RewardVideoDialog::OnShown() { PauseCountdowns(true); }

void RewardVideoDialog::OnHidden() { PauseCountdowns(false); }

// Does nothing without a DataManager, not even the click sound or the log entry. Each other press
// is logged, whether or not a video then starts.
void RewardVideoDialog::OnClickBtWatch() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    PlayClick();
    SdkManager::Instance().LogEvent("shop:click:video");
    std::weak_ptr<const void> alive = LifeToken();
    // No early-close callback: closing the video early leaves the offer as it was.
    const bool started = dm->ShowRewardVideo(m_typeVideo, [this, alive] {
        // The answer can come after the scene has changed, so both the dialog and the data object
        // are tested again.
        if (alive.expired() || !DataManager::instance) return;
        // Disabled only once the reward is due, so a video closed early leaves the button usable.
        // From here until the next Show, the same offer cannot be paid again.
        m_btWatch->SetEnabled(false);
        // Paid before the flight, but the pill keeps the old number until the callback below
        // refreshes it at landing.
        DataManager::instance->AddDiamond(m_nCount);
        m_goldFly->InitFlyGoldShow(m_imgDiamond->WorldCenter(), m_targetDiamond->WorldCenter(), [this] {
            if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
            Hide();
            if (GameHead::instance) GameHead::instance->Init();
        });
    });
    // Tells the player there is no video; the button was not disabled, so another try is possible.
    if (!started) SayNoVideo(*this);
}

void RewardVideoDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
