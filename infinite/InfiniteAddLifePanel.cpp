/*
 * Offers an extra life while a countdown runs. ShowAddLifePanel starts the clock and OnFrame
 * counts it down, until time runs out or the player chooses to get the life or skip it. Whichever
 * comes first sets m_takenOver, which stops the clock and shuts out the other two. A watched video
 * hands control back to the scene through AddLifeGranted; the remaining ways end in
 * CloseIntoResult, which brings up the account panel.
 */
#include "infinite/InfiniteAddLifePanel.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "gameui/ButtonFocus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "infinite/InfiniteManager.h"
#include "infinite/InfiniteModeScene.h"
#include "infinite/InfiniteScoring.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

InfiniteAddLifePanel* InfiniteAddLifePanel::instance = nullptr;

namespace {
constexpr Vec2 kCard{600, 660};
constexpr float kRing = 200;
}  // namespace

InfiniteAddLifePanel::InfiniteAddLifePanel() : DialogBase("InfiniteAddLifePanel") {
    instance = this;
    m_textTitle = BuildCard(kCard, TextByKey("extra_life"), "TextTitle");
    Panel& card = *BackImage();
    auto* container = card.Add<Node>("Container");
    container->SetPosition({0, 110});
    auto* face = container->Add<Ring>("Face", kRing, 0, look::kInk);
    face->Fill().mode = FillMode::Full;
    auto* track = container->Add<Ring>("Track", kRing - 16, 16, Color::Rgb(0xFFFFFF, 0.18f));
    track->Fill().mode = FillMode::Full;
    // Has the size and thickness of the track, so the track comes into view as the fill shrinks.
    m_ring = container->Add<Ring>("ImgLoading", kRing - 16, 16, look::kCoral);
    auto* heart = container->Add<Label>("ImgHeart", "💖", look::Text(70));
    heart->SetSize({100, 100});
    heart->SetPosition({0, 22});
    m_textCount = container->Add<Label>("TextCount", "5", look::Text(48, Color::White(), FontWeight::Black));
    m_textCount->SetSize({100, 60});
    m_textCount->SetPosition({0, -48});
    AddDialogText(card, "TextTips", TextByKey("infinite_life_tip"), {520, 90}, {0, -60}, 32);
    // Both buttons start without a caption; ShowAddLifePanel sets the texts at each showing.
    m_btGet = AddDialogButton(card, "BtGet", "", ButtonLook::Gold, {240, 100}, {-135, -200},
                              [this] { OnGetButtonClick(); });
    m_btSkip = AddDialogButton(card, "BtSkip", "", ButtonLook::Coral, {240, 100}, {135, -200},
                               [this] { OnSkipButtonClick(); });
    Focus().SetButtons({m_btGet, m_btSkip});
    Focus().SetArrowKeys(true);
}

InfiniteAddLifePanel::~InfiniteAddLifePanel() {
    if (instance == this) instance = nullptr;
}

void InfiniteAddLifePanel::ShowAddLifePanel() {
    m_takenOver = false;
    m_textTitle->SetText(TextByKey("extra_life"));
    if (Label* text = ButtonText(*m_btGet)) text->SetText("▶ " + TextByKey("get"));
    if (Label* text = ButtonText(*m_btSkip)) text->SetText(TextByKey("skip"));
    Focus().Reset();
    ShowPanelEvent();
    // Each showing gets the full time again, whatever was left of the last offer.
    m_left = infinite::kOfferSeconds;
    m_textCount->SetText(std::to_string(static_cast<int>(infinite::kOfferSeconds)));
    m_ring->SetFillAmount(1);
}

void InfiniteAddLifePanel::OnFrame(double dt) {
    // Time stands still once a choice is made, so the offer cannot run out behind a playing video.
    if (!Visible() || m_takenOver) return;
    m_left -= dt;
    m_ring->SetFillAmount(static_cast<float>(std::max(0.0, m_left / infinite::kOfferSeconds)));
    // Rounded up, so 2.3 seconds left reads 3 and 0 appears only when the time is over. The clamp
    // keeps a long frame from showing a negative number.
    m_textCount->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, m_left)))));
    if (m_left <= 0) {
        m_takenOver = true;
        CloseIntoResult();
    }
}

// Hides the offer before the result opens. With no scene instance the offer just closes.
void InfiniteAddLifePanel::CloseIntoResult() {
    Hide();
    if (InfiniteModeScene::instance) InfiniteModeScene::instance->ShowAccount();
}

void InfiniteAddLifePanel::OnGetButtonClick() {
    if (m_takenOver) return;
    SdkManager::Instance().LogEvent("limit:click:life_get");
    PlayClick();
    DataManager* dm = DataManager::instance;
    // The video's callbacks may come after this panel is gone. They hold a weak token and test it
    // before touching any member.
    std::weak_ptr<const void> alive = LifeToken();
    // Set before the video is asked for, so a second press or the countdown cannot end the offer
    // as well.
    m_takenOver = true;
    // False when there is no DataManager or the video did not start; the run then goes straight to
    // its result.
    const bool started = dm && dm->ShowRewardVideo(
                                   VideoType::GetLife,
                                   [this, alive] {
                                       if (alive.expired()) return;
                                       if (AudioManager::instance)
                                           AudioManager::instance->PlayAudioEffect(AudioEffect::InfiniteAddLife);
                                       Hide();
                                       if (InfiniteModeScene::instance) InfiniteModeScene::instance->AddLifeGranted();
                                   },
                                   [this, alive] {
                                       // The video ended without granting the life, so the run
                                       // goes to its result.
                                       if (!alive.expired()) CloseIntoResult();
                                   });
    // No video to show: the run is over.
    if (!started) CloseIntoResult();
}

void InfiniteAddLifePanel::OnSkipButtonClick() {
    if (m_takenOver) return;
    m_takenOver = true;
    SdkManager::Instance().LogEvent("limit:click:life_skip");
    PlayClick();
    DataManager* dm = DataManager::instance;
    InfiniteManager* rules = InfiniteManager::instance;
    // The conditions run left to right, so the ad is requested only when the rules say one is due.
    // SetLevelCD follows only if ShowAdInterstitial returned true; a refused ad leaves it
    // untouched.
    if (dm && rules && rules->LifeInterstitialDue(dm->GetLastHomeInterstitialTime(), dm->GetLevelCD()) &&
        SdkManager::Instance().ShowAdInterstitial({}, "lifeinter"))
        dm->SetLevelCD(true);
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::InfiniteOver);
    CloseIntoResult();
}

bool InfiniteAddLifePanel::OnKey(SDL_Keycode key) {
    // While the offer is up it has the keyboard: Escape is the skip.
    if (m_takenOver) return true;
    // The back key counts as a skip, with the same log entry and possible ad as the button.
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        OnSkipButtonClick();
        return true;
    }
    Focus().OnKey(key);
    return true;
}

}  // namespace reel
