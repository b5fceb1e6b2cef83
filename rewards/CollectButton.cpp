/*
 * Puts a labelled round button on the screen and creates the collection dialog it opens. The
 * dialog is built once, together with the button, and each press shows that same instance again,
 * which fills itself with current data.
 */
#include "rewards/CollectButton.h"

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "rewards/CollectDialog.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

CollectButton::CollectButton(Vec2 buttonAt, Node& dialogLayer) : Node("CollectButton") {
    SetSize({720, 1280});
    m_button = Add<Button>("BtCollect", Vec2{120, 120});
    m_button->SetPosition(buttonAt);
    m_button->SetOnClick([this] { OnClick(); });
    auto* face = m_button->Add<Ring>("Face", 116, 0, Color::Rgb(0x0D1424, 0.55f));
    face->Fill().mode = FillMode::Full;
    m_button->Add<Label>("Icon", "🖼️", look::Text(70))->SetSize({100, 100});
    auto* pill = m_button->Add<Panel>("LabelPill", Vec2{130, 40}, Color::Rgb(0x0D1424, 0.85f), 20);
    pill->SetPosition({0, -58});
    auto* text = pill->Add<Label>("Text", TextById(70), look::Text(24, Color::White(), FontWeight::Black));
    text->SetSize({124, 36});
    text->SetBestFit(14);
    // The dialog becomes a child of dialogLayer, not of this node, and OnClick uses the pointer
    // unchecked. The layer must therefore stay alive for as long as the button can be pressed.
    m_dialog = dialogLayer.Add<CollectDialog>();
}

void CollectButton::OnClick() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    // The same button serves several screens, so the name of the current scene decides which event
    // is logged.
    const bool inPlay = Engine::Instance().Scenes().Current() == "Main";
    SdkManager::Instance().LogEvent(inPlay ? "level:click:collect" : "login:click:collect");
    m_dialog->Show();
}

}  // namespace reel
