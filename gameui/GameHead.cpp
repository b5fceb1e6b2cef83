/*
 * Builds the head bar once in the constructor and afterwards moves, relabels or hides its parts.
 * The static instance points to the newest bar, and the diamond flight finds it there. Sliding
 * moves the inner container, so the node itself stays where it was placed. A press on the balance
 * or the gear plays a click, logs an event named after the current scene and then runs the
 * callback the scene has registered, if there is one.
 */
#include "gameui/GameHead.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "services/SdkManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Particles.h"
#include "gameui/LevelLook.h"

namespace reel {

using namespace engine;

GameHead* GameHead::instance = nullptr;

namespace {
// Positions are centres measured from the middle of the canvas: on a height of 1280 the top edge
// is at 640, and 588 plus half the bar's 104 is exactly 640. Raised by kSlide the centre is at 708
// and the bar's lower edge at 656, just out of view.
constexpr float kRestY = 588;
constexpr float kSlide = 120;
}  // namespace

GameHead::GameHead() : Node("GameHead") {
    instance = this;
    SetSize({720, 104});
    m_container = Add<Node>("Container");
    m_container->SetSize({720, 104});
    // Out of view until Show slides it in.
    m_container->SetPosition({0, kRestY + kSlide});

    auto* btShop = m_container->Add<Button>("BtShop", Vec2{200, 64});
    btShop->SetPosition({-240, 0});
    btShop->SetOnClick([this] { OnClickBtDiamond(); });
    auto* diamondPill = btShop->Add<Panel>("DiamondPill", Vec2{200, 64}, Color::Rgb(0x0D1424, 0.55f), 32);
    diamondPill->SetBorder(Color::Rgb(0xFFFFFF, 0.15f), 2);
    auto* icon = diamondPill->Add<Label>("DiamondImage", "💎", look::Text(44));
    icon->SetSize({64, 64});
    icon->SetPosition({-66, 2});
    m_diamondImage = icon;
    TextStyle balance = look::Text(36, look::kGold, FontWeight::Black);
    balance.align = TextAlign::Left;
    m_textDiamond = diamondPill->Add<Label>("TextDiamond", "0", balance);
    m_textDiamond->SetSize({124, 60});
    m_textDiamond->SetPosition({30, 0});

    auto* levelPill = m_container->Add<Panel>("LevelPill", Vec2{276, 64}, Color::Rgb(0x0D1424, 0.55f), 32);
    levelPill->SetBorder(Color::Rgb(0xFFFFFF, 0.15f), 2);
    TextStyle level = look::Text(26, Color::White(), FontWeight::Black);
    level.shadow = look::kShadow;
    m_textLevel = levelPill->Add<Label>("TextLevel", "", level);
    m_textLevel->SetSize({266, 60});
    m_textLevel->SetBestFit(18);
    m_levelPill = levelPill;

    m_btSetting = m_container->Add<Button>("BtSetting", Vec2{72, 72});
    m_btSetting->SetPosition({186, 0});
    m_btSetting->SetOnClick([this] { OnClickBtSetting(); });
    auto* gearFace = m_btSetting->Add<Panel>("Face", Vec2{72, 72}, Color::Rgb(0x0D1424, 0.55f), 36);
    gearFace->SetBorder(Color::Rgb(0xFFFFFF, 0.15f), 2);
    gearFace->Add<Label>("ImgIcon", "⚙️", look::Text(40))->SetSize({60, 60});
    m_btSetting->SetVisible(false);

    m_particle = m_container->Add<Particles>("Particle");
    // The burst starts at the diamond icon: the shop button's -240 plus the icon's -66 is -306.
    // Moving either one means moving this too.
    m_particle->SetPosition({-306, 0});
}

GameHead::~GameHead() {
    // A new bar may be built before the old one is destroyed; the check keeps the old one from
    // clearing the new one's pointer.
    if (instance == this) instance = nullptr;
}

// Nothing else in this class writes the balance text, so a changed balance shows up here only
// after another Init. Without a DataManager the text stays as it was, but the event is still sent.
void GameHead::Init() {
    if (DataManager::instance) m_textDiamond->SetText(std::to_string(DataManager::instance->GetDiamond()));
    EnumEventSystem::SendEvent(EnumEvent::Prop);
}

void GameHead::Show() {
    // Starting from the hidden place makes a repeated Show slide in again, instead of standing
    // still at the rest position.
    m_container->SetPosition({0, kRestY + kSlide});
    Play(MoveTo(*m_container, {0, kRestY}, 0.5).SetEase(Ease::OutCubic));
}

// Starts from wherever the container is now. The bar is moved out of view but not made invisible.
void GameHead::Hide() { Play(MoveTo(*m_container, {0, kRestY + kSlide}, 0.5).SetEase(Ease::InCubic)); }

void GameHead::SetLevel() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // "Chapter 3 · Level 2": where the player is on the ladder, as the chapter picture
    // counts it; past the last chapter there is no level to name.
    const int chapter = dm->GetCurrentChapter();
    // With a last chapter of 10, chapter 10 still gets its label and 11 gets the cleared text.
    // Without a level asset the chapter and level are written whatever their values.
    if (dm->GetLevelAsset() && chapter > dm->GetMaxChapter()) {
        m_textLevel->SetText(TextByKey("cleared_1"));
        return;
    }
    m_textLevel->SetText(TextByKey("collect_2") + std::to_string(chapter) + " \u00B7 " + TextById(0) +
                         std::to_string(dm->GetCurrentLevel()));
}

void GameHead::ShowLevelLabel(bool show) { m_levelPill->SetVisible(show); }

void GameHead::OnClickBtDiamond() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    const std::string& scene = Engine::Instance().Scenes().Current();
    // Scenes other than Start and Infinite, Challenge included, log the level event here; the gear
    // below has a separate name for Challenge.
    SdkManager::Instance().LogEvent(scene == "Start" ? "login:click:store" : scene == "Infinite" ? "limit:click:store"
                                                                                                 : "level:click:store");
    if (m_openShop) m_openShop();
}

void GameHead::SetOnSetting(std::function<void()> openSetting) {
    m_openSetting = std::move(openSetting);
    // The member is tested because the parameter has been moved from. Passing an empty function
    // hides the gear again.
    m_btSetting->SetVisible(static_cast<bool>(m_openSetting));
}

void GameHead::PlaceSettingButton(float x) { m_btSetting->SetPosition({x, 0}); }

void GameHead::OnClickBtSetting() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    const std::string& scene = Engine::Instance().Scenes().Current();
    SdkManager::Instance().LogEvent(scene == "Start"       ? "login:click:setting"
                                    : scene == "Infinite"  ? "limit:click:pause"
                                    : scene == "Challenge" ? "challenge:click:pause"
                                                           : "level:click:pause");
    if (m_openSetting) m_openSetting();
}

void GameHead::SetParticleState(bool bPlay) {
    // Passing false does nothing: each burst is a single shot of short-lived particles, so there
    // is no running state to switch off.
    if (!bPlay) return;
    BurstSettings s;
    s.count = 14;
    s.speedMin = 80;
    s.speedMax = 220;
    s.lifetime = 0.5f;
    s.gravity = 0;
    s.sizeMin = 5;
    s.sizeMax = 10;
    s.colors = {look::kGold, Color::White(), look::kSky};
    PlayBurst(*m_particle, s);
}

// Read from the icon's present place, so a call during the slide gives a point on the way, not the
// rest position.
Vec2 GameHead::DiamondIconPosition() const { return m_diamondImage->WorldCenter(); }

}  // namespace reel
