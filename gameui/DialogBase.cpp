/*
 * Builds a hidden pop-up from two panels, a backdrop and a card above it, and runs its opening,
 * closing and keys. Both ways of showing first stop an opening still running, as Hide does, so a
 * stale sequence can't move the card or call back later. The handle m_opening is the one record of
 * a running opening; OnKey consults it so that Escape works before the card appears. The keyboard
 * focus is made on demand and looks for its stops on the card alone.
 */
#include "gameui/DialogBase.h"

#include <cmath>

#include "core/AudioManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/ButtonFocus.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCanvas{720, 1280};
constexpr float kRibbonHeight = 88;
}  // namespace

DialogBase::DialogBase(std::string name) : Node(std::move(name)) {
    SetSize(kCanvas);
    SetOrder(50);
    m_panelImage = Add<Panel>("PanelImage", kCanvas, look::kBackdrop);
    m_panelImage->SetBlocksInput(true);
    m_backImage = Add<Panel>("BackImage", Vec2{600, 480});
    StyleCard(*m_backImage);
    // Presses on the card's empty parts stay on the card too.
    m_backImage->SetBlocksInput(true);
    m_backImage->SetOrder(1);
    SetVisible(false);
}

// Call it before placing widgets by the card's size. The ribbon is centred on the top edge, so
// half of its 88 units stand above the card. For a width of 600 it is 408 wide and the label 360,
// which leaves 24 units free at each end.
Label* DialogBase::BuildCard(Vec2 size, std::string title, std::string titleName) {
    m_backImage->SetSize(size);
    if (title.empty()) return nullptr;
    const float top = size.y * 0.5f;
    auto* ribbon = m_backImage->Add<Panel>("TitleRibbon", Vec2{size.x * 0.68f, kRibbonHeight}, look::kNavyTop,
                                           kRibbonHeight * 0.5f);
    ribbon->SetGradient(look::kNavyTop, look::kNavyBottom);
    ribbon->SetBorder(look::kGold, 4);
    ribbon->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -5}});
    ribbon->SetPosition({0, top});
    TextStyle style = look::Text(44, Color::White(), FontWeight::Black);
    style.shadow = look::kShadow;
    auto* label = m_backImage->Add<Label>(std::move(titleName), std::move(title), style);
    label->SetSize({size.x * 0.68f - 48, kRibbonHeight - 14});
    label->SetBestFit(24);
    label->SetPosition({0, top});
    // The label is a sibling of the ribbon, not its child, so it needs the higher order to stay in
    // front.
    label->SetOrder(1);
    return label;
}

// Children are placed from the card's centre, so a new height moves the top edge by half the
// difference. Going from 480 to 600 gives a shift of 60: a title at y 240 moves to 300, again on
// the edge. A change of less than one unit is ignored.
void DialogBase::FitCardHeight(float height) {
    const Vec2 size = m_backImage->Size();
    const float shift = (height - size.y) * 0.5f;
    if (std::abs(shift) < 0.5f) return;
    m_backImage->SetSize({size.x, height});
    for (const auto& child : m_backImage->Children()) child->SetPosition(child->Position() + Vec2{0, shift});
}

// The centre lies 26 units inside the top right corner: a 600 by 480 card gives (274, 214).
Vec2 DialogBase::CloseButtonPosition(Vec2 cardSize) { return {cardSize.x * 0.5f - 26, cardSize.y * 0.5f - 26}; }

void DialogBase::ShowPanelEvent(std::function<void()> ShowEvent) {
    // Must come before the new values are set, or the old sequence would go on changing the same
    // scale and opacity.
    StopOpening();
    m_panelImage->SetOpacity(0.2f);
    SetVisible(true);
    Panel* back = m_backImage;
    if (Engine::HasInstance() && Engine::Instance().Tweens().ReducedMotion()) {
        // Reduced motion: the card fades in at its size, over the same time, so the
        // settled callback comes when it would after the pop.
        back->SetScale(1.0f);
        back->SetOpacity(0.0f);
        back->SetVisible(true);
        Tween opening = Tween::Sequence()
                            .Append(FadeTo(*back, 1.0f, kOpenSeconds))
                            .AppendCallback([ShowEvent = std::move(ShowEvent)] {
                                // An empty ShowEvent is skipped, since calling an empty
                                // std::function throws.
                                if (auto event = ShowEvent) event();
                            })
                            .Insert(0, FadeTo(*m_panelImage, 1.0f, kFadeSeconds))
                            .SetGuard(LifeToken());
        // The handle is kept so that Hide or another show can stop this sequence, and Opening can
        // ask about it.
        m_opening = Play(opening);
        if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::DialogIn);
        return;
    }
    // A reduced-motion opening that was cut short leaves the card partly faded, and the pop
    // animates only its scale.
    back->SetOpacity(1.0f);
    // The card keeps the scale of its last showing, usually 1, so it stays hidden for the 0.12 s
    // in which it shrinks to 0. The pop then takes 0.51 s, 0.63 s in all.
    m_backImage->SetVisible(false);
    // Appends first: an Insert would move the end of the sequence that Append uses.
    Tween opening = Tween::Sequence()
                        .Append(ScaleTo(*back, 0.0f, kCollapseSeconds))
                        .AppendCallback([back] { back->SetVisible(true); })
                        .Append(ScaleTo(*back, 1.01f, kGrowSeconds).SetEase(Ease::InOutCubic))
                        .Append(ScaleTo(*back, 0.98f, kShrinkSeconds).SetEase(Ease::InOutCubic))
                        .Append(ScaleTo(*back, 1.0f, kSettleSeconds).SetEase(Ease::InOutCubic))
                        .AppendCallback([ShowEvent = std::move(ShowEvent)] {
                            // A copy: the callback may reopen or hide this dialog.
                            if (auto event = ShowEvent) event();
                        })
                        .Insert(0, FadeTo(*m_panelImage, 1.0f, kFadeSeconds))
                        .SetGuard(LifeToken());
    m_opening = Play(opening);
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::DialogIn);
}

// Sets every value an opening animates to its end value, because a stopped opening may have left
// any of them halfway.
void DialogBase::ShowAtOnce() {
    StopOpening();
    m_panelImage->SetOpacity(1.0f);
    m_backImage->SetOpacity(1.0f);
    m_backImage->SetScale(1.0f);
    m_backImage->SetVisible(true);
    SetVisible(true);
}

void DialogBase::Hide() {
    StopOpening();
    SetVisible(false);
    if (m_focus) m_focus->Clear();
}

void DialogBase::ClearFocus() {
    if (m_focus) m_focus->Clear();
}

// Defined here because the header only declares ButtonFocus, and unique_ptr needs the full type to
// delete it.
DialogBase::~DialogBase() = default;

bool DialogBase::OnKey(SDL_Keycode key) {
    // A hidden dialog passes the key on. A visible one answers true for every key, used or not, so
    // that none reaches what lies beneath.
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        // During the collapse the card is hidden and its button is not effectively visible; the
        // Opening test lets Escape press it even then. A button that is not interactable stays
        // unpressed.
        if (auto* back = m_backImage->FindAs<Button>(m_backButton);
            back && (back->EffectivelyVisible() || Opening()) && back->Interactable())
            back->Click();
        return true;
    }
    Focus().OnKey(key);
    return true;
}

void DialogBase::SetMainButton(Button* button) {
    Focus().SetMainButton(button);
}

ButtonFocus& DialogBase::Focus() {
    if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*m_backImage);
    return *m_focus;
}

bool DialogBase::Opening() const {
    return Engine::HasInstance() && Engine::Instance().Tweens().IsActive(m_opening);
}

// The handle is cleared even without an engine, so it never names an old sequence.
void DialogBase::StopOpening() {
    if (Engine::HasInstance()) Engine::Instance().Tweens().Kill(m_opening);
    m_opening = {};
}

void DialogBase::PlayClick() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
}

}  // namespace reel
