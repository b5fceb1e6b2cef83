/*
 * Shows the play-time gift state on a button and opens the gift list when it is tapped. The
 * constructor builds the button and the dialog, then asks OnlineManager to load the day's count.
 * After that OnFrame polls the manager about once a second through Refresh, and nothing here
 * changes the count itself. A click pauses the countdowns before the dialog is shown.
 */
#include "rewards/OnlineGiftButton.h"

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/CountdownPause.h"
#include "gameui/UiLook.h"
#include "rewards/OnlineManager.h"
#include "rewards/OnlineRewardsDialog.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

OnlineGiftButton::OnlineGiftButton(Vec2 buttonAt, Node* dialogLayer) : Node("OnlineGiftButton") {
    SetSize({720, 1280});
    m_button = Add<Button>("BtOnlineGift", Vec2{110, 120});
    m_button->SetPosition(buttonAt);
    m_button->SetOnClick([this] { OnClick(); });
    auto* face = m_button->Add<Ring>("Face", 100, 0, Color::Rgb(0x0D1424, 0.55f));
    face->SetPosition({0, 12});
    m_icon = m_button->Add<Label>("Icon", "🎁", look::Text(62));
    m_icon->SetSize({90, 90});
    m_icon->SetPosition({0, 12});
    auto* pill = m_button->Add<Panel>("TimePill", Vec2{110, 38}, Color::Rgb(0x0D1424, 0.85f), 19);
    pill->SetPosition({0, -48});
    m_text = pill->Add<Label>("TextTime", "", look::Text(26, Color::White(), FontWeight::Black));
    m_text->SetSize({104, 34});
    m_dialog = dialogLayer ? dialogLayer->Add<OnlineRewardsDialog>() : Add<OnlineRewardsDialog>();
    // The day's stored count, also before the run's first level (it counts only in play).
    if (OnlineManager::instance) OnlineManager::instance->StartAddOnlineTime();
}

void OnlineGiftButton::Refresh() {
    OnlineManager* manager = OnlineManager::instance;
    // Without a manager (no usable ladder) the button hides in the same way as after the last
    // gift.
    const bool shown = manager && !manager->AllCollected();
    m_button->SetVisible(shown);
    if (!shown) return;
    if (manager->CurrentCanReward) {
        m_text->SetText(TextByKey("online_5"));
        return;
    }
    const int left = manager->SecondsToNext();
    // Minutes are not wrapped into hours: 125 s left shows as 02:05 and 3700 s as 61:40.
    m_text->SetText(TwoDigits(left / 60) + ":" + TwoDigits(left % 60));
}

void OnlineGiftButton::OnFrame(double dt) {
    // m_oneTime starts at 1.0, so the first frame already passes the check and fills in the empty
    // time text instead of leaving it blank for a second.
    m_oneTime += dt;
    if (m_oneTime < 1.0) return;
    m_oneTime = 0;
    Refresh();
}

void OnlineGiftButton::OnClick() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    const bool inPlay = Engine::Instance().Scenes().Current() == "Main";
    SdkManager::Instance().LogEvent(inPlay ? "level:click:online_reward" : "login:click:online_reward");
    // The list shows every gift of the day; the one that is due is collected there.
    PauseCountdowns(true);
    m_dialog->Show();
}

}  // namespace reel
