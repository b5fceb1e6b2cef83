/*
 * Puts the challenge button on the home screen and the lobby dialog behind it. One test,
 * ChallengeOn, decides whether the button shows, whether a click counts and whether the lobby may
 * reopen after a round. The dialog is added to the home screen, not to the button, so hiding the
 * button does not hide the lobby.
 */
#include "home/ChallengeButton.h"

#include "challenge/ChallengeDialog.h"
#include "challenge/ChallengeManager.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "home/StartManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kIcon{84, 84};

// Asked anew each time, because the managers may be absent and the language can change; a missing
// manager counts as off.
bool ChallengeOn() {
    const ChallengeManager* cm = ChallengeManager::instance;
    return cm && cm->IsInited() && LanguageManager::instance && LanguageManager::instance->IsChallengeEnbled();
}
}  // namespace

ChallengeButton::ChallengeButton(StartManager& home, Vec2 position) : Node("ChallengeButton") {
    SetPosition(position);
    SetSize({180, 130});
    m_button = Add<Button>("BtChallenge", kIcon);
    m_button->SetPosition({0, 22});
    // A radius of half the side, 42 of 84, turns the square into a circle.
    auto* face = m_button->Add<Panel>("Face", kIcon, look::kGold, kIcon.x * 0.5f);
    face->SetGradient(Color::Rgb(0xFFE27A), Color::Rgb(0xF2A93B));
    face->SetBorder(Color::White(), 4);
    face->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -5}});
    m_button->Add<Label>("Icon", "🏆", look::Text(46))->SetSize({70, 70});
    TextStyle name = look::Text(24, Color::White(), FontWeight::Black);
    name.shadow = look::kShadow;
    auto* label = Add<Label>("TextChallenge", TextByKey("ce_title"), name);
    label->SetSize({180, 34});
    label->SetPosition({0, -37});
    label->SetBestFit(18);
    m_button->SetOnClick([this] { OnClickBtChallenge(); });
    m_dialog = home.Add<ChallengeDialog>();
    Refresh();
}

void ChallengeButton::Refresh() { SetVisible(ChallengeOn()); }

void ChallengeButton::OnClickBtChallenge() {
    if (!ChallengeOn()) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    m_dialog->Show(false);
    SdkManager::Instance().LogEvent("challenge:click:start");
}

bool ChallengeButton::ReopenAfterRound() {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm || !cm->ChallengeToStart) return false;
    // Cleared before the next check, so one round asks for the lobby once, even when the challenge
    // is off by now.
    cm->ChallengeToStart = false;
    if (!ChallengeOn()) return false;
    m_dialog->Show(true);
    return true;
}

}  // namespace reel
