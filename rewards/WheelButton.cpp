/*
 * Draws the wheel button, keeps its badge in step with the wheel state, and starts a spin on a
 * click. Refresh reads the state from LuckyWheelManager about once a second, after a click that
 * opens the dialog, and when the dialog closes. A free spin opens the dialog at once, a video spin
 * only from the reward callback, and in both cases the state is set before the dialog shows.
 */
#include "rewards/WheelButton.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "rewards/LuckyWheelDialog.h"
#include "rewards/LuckyWheelManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

WheelButton::WheelButton(Vec2 buttonAt, Node& dialogLayer) : Node("WheelButton") {
    SetSize({720, 1280});
    m_button = Add<Button>("BtWheel", Vec2{120, 120});
    m_button->SetPosition(buttonAt);
    m_button->SetOnClick([this] { OnClick(); });
    auto* face = m_button->Add<Ring>("Face", 116, 0, Color::Rgb(0x0D1424, 0.55f));
    face->Fill().mode = FillMode::Full;
    m_button->Add<Label>("Icon", "🎡", look::Text(74))->SetSize({100, 100});
    // The badge says in words what the next spin needs.
    auto* free = m_button->Add<Panel>("FreeBadge", Vec2{110, 40}, Color::Rgb(0x146B45), 20);
    free->SetPosition({0, -58});
    m_freeBadge = free->Add<Label>("Text", TextByKey("wheel_1"), look::Text(26, Color::White(), FontWeight::Black));
    m_freeBadge->SetSize({104, 36});
    auto* video = m_button->Add<Panel>("VideoBadge", Vec2{110, 40}, Color::Rgb(0x8A2533), 20);
    // Same place as the free badge: Refresh shows at most one of them.
    video->SetPosition({0, -58});
    m_videoBadge = video->Add<Label>("Text", "▶ " + TextByKey("wheel_5"), look::Text(26, Color::White(), FontWeight::Black));
    m_videoBadge->SetSize({104, 36});
    m_dialog = dialogLayer.Add<LuckyWheelDialog>();
    m_dialog->SetOnClosed([this] { Refresh(); });
}

void WheelButton::OnFrame(double dt) {
    // The badge follows the day and the video's readiness.
    m_sinceRefresh += dt;
    // m_sinceRefresh starts at 1.0, so the first frame already refreshes.
    if (m_sinceRefresh < 1.0) return;
    m_sinceRefresh = 0;
    Refresh();
}

void WheelButton::Refresh() {
    LuckyWheelManager* manager = LuckyWheelManager::instance;
    SetVisible(manager != nullptr);
    if (!manager) return;
    const WheelState state = manager->GetWheelState();
    // The label's parent is the coloured panel, so text and background go together. With a video
    // due but not loaded, neither badge shows.
    m_freeBadge->Parent()->SetVisible(state == WheelState::Free);
    m_videoBadge->Parent()->SetVisible(state == WheelState::Video && SdkManager::Instance().VideoIsLoad());
}

void WheelButton::OnClick() {
    LuckyWheelManager* manager = LuckyWheelManager::instance;
    if (!manager) return;
    const WheelState state = manager->GetWheelState();
    if (state == WheelState::Over) {
        if (FloatTip) FloatTip(TextByKey("wheel_4"));
        return;
    }
    SdkManager::Instance().LogEvent("login:click:luck_whell");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    if (state == WheelState::Free) {
        // The spin is used when the dialog opens, so leaving mid-spin still spends it.
        manager->SetWheelState(WheelState::Free);
        m_dialog->Show();
        Refresh();
        return;
    }
    DataManager* dm = DataManager::instance;
    // The video can end after this node is gone. The token is captured by value and tested before
    // any member is used; without it the callback could touch a destroyed button.
    std::weak_ptr<const void> alive = LifeToken();
    const bool offered = dm && dm->ShowRewardVideo(VideoType::Wheel, [this, alive] {
        if (alive.expired() || !LuckyWheelManager::instance) return;
        LuckyWheelManager::instance->SetWheelState(WheelState::Video);
        m_dialog->Show();
        Refresh();
    });
    // offered is false when there is no data manager or when it turns the video down.
    if (!offered && FloatTip) FloatTip(TextByKey("wheel_6"));
}

}  // namespace reel
