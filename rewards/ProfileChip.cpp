/*
 * Shows the current avatar and nickname on a button that opens the profile panel. The constructor
 * builds the button, adds the panel to the dialog layer and fills the chip from
 * AchievementManager. The chip keeps no copy of the profile: InitAvatarInfo reads it again each
 * time the panel reports that it has closed.
 */
#include "rewards/ProfileChip.h"

#include "core/AchievementManager.h"
#include "core/AudioManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "rewards/AvatarIcon.h"
#include "rewards/GamePlayerPanel.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kChip{220, 72};
}

ProfileChip::ProfileChip(Vec2 chipAt, Node& dialogLayer) : Node("ProfileChip") {
    SetSize({720, 1280});
    m_button = Add<Button>("BtAvatarIcon", kChip);
    m_button->SetPosition(chipAt);
    m_button->SetOnClick([this] { OnClickBtAvatarIcon(); });
    auto* face = m_button->Add<engine::Panel>("Face", kChip, Color::Rgb(0x0D1424, 0.78f), 36);
    face->SetBorder(look::kGold, 2);
    auto* ring = m_button->Add<Ring>("AvatarRing", 64, 0, look::kGold);
    ring->Fill().mode = FillMode::Full;
    // Ring and picture are centred at x = -74, which is 36 in from the chip's left edge at -110.
    // That is half its height of 72, so the avatar sits in the middle of the rounded end.
    ring->SetPosition({-74, 0});
    AvatarIconImage = m_button->Add<Image>("AvatarIconImage");
    AvatarIconImage->SetSize({58, 58});
    AvatarIconImage->SetPosition({-74, 0});
    AvatarNameText = m_button->Add<Label>("AvatarNameText", "", look::Text(26, Color::White(), FontWeight::Black));
    AvatarNameText->SetSize({132, 40});
    AvatarNameText->SetPosition({30, 0});
    AvatarNameText->SetBestFit(14);
    m_panel = dialogLayer.Add<GamePlayerPanel>();
    // The callback captures this chip, so the chip must still exist whenever the panel closes.
    m_panel->OnClosed = [this] { InitAvatarInfo(); };
    // Fills the picture and name now, since both widgets were created empty and the callback above
    // runs only after a visit to the panel.
    InitAvatarInfo();
}

void ProfileChip::InitAvatarInfo() {
    AchievementManager& am = AchievementManager::Instance();
    AvatarIconImage->SetPicture(AvatarPicture(am.GetCurrentAvatorID()));
    AvatarNameText->SetText(am.GetCurrentNickName());
}

void ProfileChip::OnClickBtAvatarIcon() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    SdkManager::Instance().LogEvent("login:click:personalPage");
    m_panel->Show();
}

}  // namespace reel
