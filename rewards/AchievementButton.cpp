/*
 * Builds a round button with an icon and a captioned pill, together with the achievements dialog
 * it opens. The dialog is made once with the button, and each click shows that same one again.
 */
#include "rewards/AchievementButton.h"

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "rewards/AchievementDialog.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

AchievementButton::AchievementButton(Vec2 buttonAt, Node& dialogLayer) : Node("AchievementButton") {
    SetSize({720, 1280});
    m_button = Add<Button>("BtAchievemet", Vec2{120, 120});
    m_button->SetPosition(buttonAt);
    m_button->SetOnClick([this] { OnClick(); });
    auto* face = m_button->Add<Ring>("Face", 116, 0, Color::Rgb(0x0D1424, 0.55f));
    face->Fill().mode = FillMode::Full;
    m_button->Add<Label>("Icon", "🎖️", look::Text(66))->SetSize({100, 100});
    auto* pill = m_button->Add<Panel>("LabelPill", Vec2{150, 40}, Color::Rgb(0x0D1424, 0.85f), 20);
    pill->SetPosition({0, -58});
    auto* text = pill->Add<Label>("Text", TextById(74), look::Text(24, Color::White(), FontWeight::Black));
    text->SetSize({144, 36});
    text->SetBestFit(12);
    // The dialog becomes a child of dialogLayer, not of this node, so m_dialog is good only as
    // long as that layer keeps it.
    m_dialog = dialogLayer.Add<AchievementDialog>();
}

void AchievementButton::OnClick() {
    // Without an audio manager only the sound is skipped; the click is still logged and the dialog
    // still opens.
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    SdkManager::Instance().LogEvent("login:click:achievemet");
    m_dialog->Show();
}

}  // namespace reel
