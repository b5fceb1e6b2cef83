/*
 * A round button that spends one kind of prop, showing its stock or its price from DataManager.
 * InitUI redraws the badges on creation, on showing and on each Prop event that arrives while the
 * button is registered. A press does not touch the stock here: it hands TimeCount or AnswerBoard a
 * callback that sends the Prop event, which leads back to InitUI. The video badge is decided in
 * two parts: InitUI says whether it is wanted, and a check on each frame says whether a video is
 * ready.
 */
#include "level/BtProp.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"
#include "level/AnswerBoard.h"
#include "level/GuideManager.h"
#include "gameui/LevelLook.h"
#include "level/MainManager.h"
#include "level/TimeCount.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr float kSize = 108;
// Darker than the sky blue so that white text on it reads (contrast above 4.5:1).
constexpr Color kVideoBadge = Color::Rgb(0x1F5FAF);
// A price the player cannot pay: greyed, with a lock, not only a colour change.
constexpr Color kPriceOut = Color::Rgb(0x3A4152);
constexpr Color kPriceOutText = Color::Rgb(0xD5D9E2);
}

BtProp::BtProp(std::string name, PropType type, std::string icon)
    : Button(std::move(name), Vec2{kSize, kSize}), m_type(type) {
    auto* face = Add<Panel>("Face", Vec2{kSize, kSize}, look::kGold, kSize * 0.5f);
    face->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
    face->SetBorder(Color::Rgb(0xFFFFFF, 0.85f), 5);
    face->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.4f), 10, {0, -6}});
    Add<Label>("ImgIcon", icon, look::Text(56))->SetSize({90, 90});

    // The badges stay inside the button's own band of the column (the buttons stand
    // 140 apart), so one button's video badge never reaches the price of the one above.
    m_imgCost = Add<Panel>("ImgCost", Vec2{104, 36}, look::kInk, 18);
    m_imgCost->SetPosition({0, -50});
    m_imgCost->SetBorder(look::kGold, 2);
    m_textCost = m_imgCost->Add<Label>("TextCost", "", look::Text(24, look::kGold, FontWeight::Black));
    m_textCost->SetSize({100, 32});
    m_textCost->SetBestFit(16);

    m_imgCount = Add<Panel>("ImgCount", Vec2{44, 44}, Color::Rgb(0xC8354A), 22);
    m_imgCount->SetPosition({38, 38});
    m_imgCount->SetBorder(Color::White(), 3);
    m_textCount = m_imgCount->Add<Label>("TextCount", "", look::Text(26, Color::White(), FontWeight::Black));
    m_textCount->SetSize({40, 40});

    m_adTipsPart = Add<Panel>("AdTipsPart", Vec2{96, 34}, kVideoBadge, 17);
    // The badge is 34 high, so it reaches 46 + 17 = 63 above the centre, while the price badge
    // reaches 50 + 18 = 68 below it. Together that is 131 of the 140 between two buttons, so
    // making either badge taller or moving it outward has 9 units to spare.
    m_adTipsPart->SetPosition({0, 46});
    m_adTipsPart->SetBorder(Color::White(), 2);
    m_dropAdText = m_adTipsPart->Add<Label>("DropAdText", "", look::Text(22, Color::White(), FontWeight::Black));
    m_dropAdText->SetSize({92, 30});

    m_particle = Add<Particles>("Particle");
    SetOnClick([this] { OnClickBtProp(); });
}

void BtProp::OnCreated() { InitUI(); }

// Registration is paired with OnHidden, so a hidden button misses Prop events; the redraw here
// catches up with what changed meanwhile.
void BtProp::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::Prop, OnEvent(this, &BtProp::OnPropRefresh));
    InitUI();
}

void BtProp::OnHidden() {
    Button::OnHidden();
    EnumEventSystem::UnRegisterEvent(EnumEvent::Prop, OnEvent(this, &BtProp::OnPropRefresh));
}

void BtProp::OnPropRefresh(int, const EventArgs&) { InitUI(); }

void BtProp::InitUI() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    int stock = 0, price = 0;
    // A type other than Hint and Time is handled as the delete prop, here and in OnClickBtProp, so
    // a new type needs its own case in both.
    switch (m_type) {
        case PropType::Hint:
            stock = dm->GetPropHint();
            price = dm->Settings().PropHintCost;
            break;
        case PropType::Time:
            stock = dm->GetPropTime();
            price = dm->Settings().PropTimeCost;
            break;
        default:
            stock = dm->GetPropDeleteAnswer();
            price = dm->Settings().PropDeleteCost;
            break;
    }
    // Holding exactly the price is enough: 30 diamonds against a price of 30 keep the gold badge.
    const bool affordable = dm->GetDiamond() >= price;
    m_textCost->SetText((affordable ? "💎" : "🔒") + std::to_string(price));
    m_textCost->SetColor(affordable ? look::kGold : kPriceOutText);
    m_imgCost->SetColor(affordable ? look::kInk : kPriceOut);
    m_imgCost->SetBorder(affordable ? look::kGold : kPriceOutText, 2);
    m_textCount->SetText(std::to_string(stock));
    // One of these two badges shows at a time: a stock of 2 shows "2" and hides the price, a stock
    // of 0 shows the price alone.
    m_imgCount->SetVisible(stock > 0);
    m_imgCost->SetVisible(stock <= 0);
    m_wantsVideoBadge = false;
    // A video is offered only when the prop can be had in no other way. With no stock, 20
    // diamonds, a price of 30 and a drop count of 2, the badge reads "AD-2"; with 30 diamonds it
    // stays hidden.
    if (stock <= 0 && !affordable) {
        const int n = dm->GetDropAdCount(m_type);
        if (n > 0) {
            m_dropAdText->SetText("AD-" + std::to_string(n));
            m_wantsVideoBadge = true;
        }
    }
    RefreshVideoBadge();
}

void BtProp::RefreshVideoBadge() {
    // A video badge only while a video could play.
    m_adTipsPart->SetVisible(m_wantsVideoBadge && SdkManager::Instance().RewardVideoReady());
}

// Video readiness can change without a Prop event, so the badge is checked again on each frame.
void BtProp::OnFrame(double) { RefreshVideoBadge(); }

void BtProp::OnClickBtProp() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    auto refresh = [] { EnumEventSystem::SendEvent(EnumEvent::Prop); };
    switch (m_type) {
        case PropType::Time:
            SdkManager::Instance().LogEvent("level:click:time");
            if (TimeCount::instance) TimeCount::instance->AddTime(refresh);
            break;
        case PropType::Hint:
            // In the tutorial's step 8 this press is the awaited one: the button goes back to its
            // normal order 1 and step 9 is announced before the hint itself is asked for.
            if (MainManager::instance && MainManager::instance->IsGuide && DataManager::instance &&
                DataManager::instance->GetGuideNormalStep() == 8) {
                RaiseAboveGuide(*this, false, 1);
                EnumEventSystem::SendEvent(EnumEvent::GuideStep, 9);
            }
            SdkManager::Instance().LogEvent("level:click:hint");
            if (AnswerBoard::instance) AnswerBoard::instance->Hint(refresh, true);
            break;
        default:
            SdkManager::Instance().LogEvent("level:click:deleteAnswer");
            if (AnswerBoard::instance) AnswerBoard::instance->Hint(refresh, false);
            break;
    }
    // Quick presses leave a running burst alone instead of starting it over.
    if (!m_particle->Active()) {
        BurstSettings s;
        s.count = 16;
        s.speedMin = 120;
        s.speedMax = 260;
        s.lifetime = 0.5f;
        s.gravity = -200;
        s.colors = {look::kGold, Color::White()};
        PlayBurst(*m_particle, s);
    }
}

}  // namespace reel
