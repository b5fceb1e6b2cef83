/*
 * Lays out the side column of hint, delete and free-diamond buttons and slides it in on Show.
 * During the guide some props are held back, and SetHitInGuide later brings the hint forward with
 * a pointing hand. The diamond button plays no video itself: it passes the press to the dialogs
 * owned by MainManager. Its video badge follows the advert service frame by frame.
 */
#include "level/PropButtons.h"

#include "core/DataManager.h"
#include "engine/scene/NodeTweens.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"
#include "gameui/UiLook.h"
#include "level/BtProp.h"
#include "services/SdkManager.h"
#include "shop/FreeDiamondDialog.h"
#include "level/GuideManager.h"
#include "level/MainManager.h"

namespace reel {

using namespace engine;

PropButtons* PropButtons::instance = nullptr;

namespace {
constexpr float kColumnX = 290;
// How far right of its column each button starts: 290 + 100 = 390, sliding back to 290.
constexpr float kSlide = 100;
constexpr float kTimeY = -135;
// The three buttons that slide in are 138 apart: -196, -334, -472.
constexpr float kHintY = -196;
constexpr float kDeleteY = -334;
constexpr float kAdY = -472;
}  // namespace

PropButtons::PropButtons() : Node("PropButtons") {
    instance = this;
    SetOrder(6);
    BtPropTime = Add<BtProp>("BtPropTime", PropType::Time, "⏱️");
    BtPropTime->SetPosition({kColumnX, kTimeY});
    BtPropHint = Add<BtProp>("BtPropHint", PropType::Hint, "💡");
    BtPropHint->SetPosition({kColumnX, kHintY});
    BtPropDelete = Add<BtProp>("BtPropDelete", PropType::Delete, "🧹");
    BtPropDelete->SetPosition({kColumnX, kDeleteY});
    // The time prop is not offered on the level screen.
    BtPropTime->SetVisible(false);

    BtAd = Add<Button>("BtAd", Vec2{108, 108});
    BtAd->SetPosition({kColumnX, kAdY});
    auto* face = BtAd->Add<Panel>("Face", Vec2{108, 108}, look::kMint, 54);
    face->SetGradient(look::kMintTop, look::kMintBottom);
    face->SetBorder(Color::Rgb(0xFFFFFF, 0.85f), 5);
    face->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.4f), 10, {0, -6}});
    BtAd->Add<Label>("ImgIcon", "💎", look::Text(52))->SetSize({80, 80});
    // Darker than the sky blue so that white text on it reads.
    m_adTag = BtAd->Add<Panel>("AdTag", Vec2{96, 38}, Color::Rgb(0x1F5FAF), 19);
    Panel* tag = m_adTag;
    tag->SetPosition({0, -56});
    tag->SetBorder(Color::White(), 2);
    m_adFreeText = tag->Add<Label>("AdFreeText", "", look::Text(24, Color::White(), FontWeight::Black));
    m_adFreeText->SetSize({92, 34});
    AdParticle = BtAd->Add<Particles>("AdParticle");
    BtAd->SetOnClick([this] { OnClickBtAd(); });
}

// Readiness can change at any time while the level is played, so it is polled here instead of
// being read once in Show.
void PropButtons::OnFrame(double) {
    // The video badge shows only while a video could play.
    m_adTag->SetVisible(SdkManager::Instance().RewardVideoReady());
}

void PropButtons::OnCreated() { m_adFreeText->SetText("▶ " + TextByKey("wheel_1")); }

// The event, the click and the burst happen on every press, even when a dialog is absent and
// nothing can open.
void PropButtons::OnClickBtAd() {
    SdkManager::Instance().LogEvent("level:word:video");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    BurstSettings s;
    s.count = 16;
    s.speedMin = 120;
    s.speedMax = 260;
    s.lifetime = 0.5f;
    s.colors = {look::kGold, look::kSky, Color::White()};
    PlayBurst(*AdParticle, s);
    MainManager* main = MainManager::instance;
    // The free-diamond dialog needs the reward dialog as its argument, so both must exist before
    // it is opened.
    if (main && main->m_dialogFreediamond && main->m_dialogReward)
        main->m_dialogFreediamond->OpenFromVideoButton(*main->m_dialogReward);
}

PropButtons::~PropButtons() {
    if (instance == this) instance = nullptr;
}

void PropButtons::Show(float fDelay) {
    MainManager* main = MainManager::instance;
    DataManager* dm = DataManager::instance;
    // Early guide steps keep the hint out of sight: at step 4 it is hidden, from step 5 on it is
    // left as it was. SetHitInGuide makes it visible again when its lesson comes.
    if (main && main->IsGuide && dm) {
        const int step = dm->GetGuideNormalStep();
        if (step < 5) BtPropHint->SetVisible(false);
        if (step <= 5) BtPropTime->SetVisible(false);
    }
    const std::pair<Node*, float> column[] = {{BtPropHint, kHintY}, {BtPropDelete, kDeleteY}, {BtAd, kAdY}};
    for (const auto& [bt, y] : column) {
        // The button is moved out at once, before the delay, so it does not wait in its final
        // place and then jump. With fDelay 0.5 the slide runs from 0.5 to 0.75 s and the prompt
        // below follows at 0.8 s.
        bt->SetPosition({kColumnX + kSlide, y});
        Play(MoveTo(*bt, {kColumnX, y}, 0.25).SetDelay(fDelay).SetEase(Ease::OutCubic));
    }
    // The rating prompt comes once the column is in, on the tenth level.
    GetRoutines().After(fDelay + 0.3, [] {
        if (MainManager::instance) MainManager::instance->ShowRateIfDue();
    });
}

// Switches the hint's lesson on or off. Both directions leave the button visible, undoing the
// hiding done in Show.
void PropButtons::SetHitInGuide(bool on) {
    BtPropHint->SetVisible(true);
    RaiseAboveGuide(*BtPropHint, on, 1);
    if (!GuideManager::Instance) return;
    if (on) {
        // The hand is set slightly off the button's centre: a centre at (290, -196) puts it at
        // (270, -206).
        const Vec2 c = BtPropHint->WorldCenter();
        GuideManager::Instance->ShowHand(c.x - 20, c.y - 10, 0, true);
    } else {
        GuideManager::Instance->HideHand();
    }
}

}  // namespace reel
