/*
 * Runs the step-by-step tutorial: a dimming overlay, one text panel per step and a pointing hand.
 * ShowNormal chooses where to resume from the saved step, and ShowNormalStep swaps the panels and
 * saves the new step. Presses on the overlay, keys and the end of step 7's animation send
 * GuideStep events instead of changing the step here; whoever handles them decides what comes
 * next. The saved step in DataManager is the state shared by showing, clicking and key handling.
 */
#include "level/GuideManager.h"

#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "level/AnswerBoard.h"
#include "level/AnswerItem.h"
#include "level/BtProp.h"
#include "level/PropButtons.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

GuideManager* GuideManager::Instance = nullptr;

// The earlier order is not remembered, so when lowering a node the caller must pass the order it
// had before; BtProp passes 1.
void RaiseAboveGuide(Node& node, bool raised, int normalOrder) {
    node.SetSortingOverride(raised);
    node.SetOrder(raised ? GuideManager::kRaisedOrder : normalOrder);
}

namespace {
// The hand's order is above the panels' so that it stays visible where the two overlap.
constexpr int kPanelOrder = 25;
constexpr int kHandOrder = 30;
// Points below this height (canvas units) are pointed at from above.
constexpr float kHandFromAboveBelow = -380;
}  // namespace

Panel* GuideManager::MakeStep(const char* name, const char* textName, const char* key, Vec2 at, bool tapToGoOn) {
    // The taller panel makes room for the tap line. Within its half height of 75, the text spans
    // 68 to -24 and the tap line -32 to -68, so they do not touch; without a tap line, 104 holds
    // the 92 of text.
    const float height = tapToGoOn ? 150 : 104;
    auto* panel = Add<Panel>(name, Vec2{580, height}, look::kCream, 30);
    panel->SetGradient(look::kCreamTop, look::kCreamBottom);
    panel->SetBorder(look::kGold, 4);
    panel->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.5f), 20, {0, -10}});
    panel->SetPosition(at);
    panel->SetSortingOverride(true);
    panel->SetOrder(kPanelOrder);
    auto* text = panel->Add<Label>(textName, TextByKey(key), look::Text(34, look::kInk, FontWeight::Bold));
    text->SetSize({540, 92});
    text->SetBestFit(22);
    if (tapToGoOn) {
        text->SetPosition({0, 22});
        auto* tap = panel->Add<Label>("TextTap", "👆 " + TextByKey("guide_tap"),
                                      look::Text(26, Color::Rgb(0x5A4A2A), FontWeight::Bold));
        tap->SetSize({540, 36});
        tap->SetPosition({0, -50});
    }
    panel->SetVisible(false);
    return panel;
}

GuideManager::GuideManager() : Node("GuideManager") {
    Instance = this;
    SetSize({720, 1280});
    // The overlay is one big button: a press anywhere moves the tutorial on.
    m_normal = Add<Button>("Normal", Vec2{720, 1280});
    m_normal->Add<Panel>("Shade", Vec2{720, 1280}, Color::Rgb(0x05080F, 0.72f));
    m_normal->SetSortingOverride(true);
    m_normal->SetOrder(kOverlayOrder);
    m_normal->SetOnClick([this] { OnClickBackground(); });

    // No panel covers what its step asks the player to look at: the first two (the
    // picture and its tip) sit over the dimmed answers, the later ones (the clock, the
    // answers, the hint) over the picture.
    m_step1 = MakeStep("Step1", "TextTips1", "guide_1", {0, -300}, true);
    m_step2 = MakeStep("Step2", "TextTips2", "guide_2", {0, -300}, true);
    m_step3 = MakeStep("Step3", "TextTips3", "guide_3", {-40, 300}, true);
    m_step4 = MakeStep("Step4", "TextTips4", "guide_4", {0, 300});
    m_step6 = MakeStep("Step6", "TextTips6", "guide_6", {0, 300});
    m_step8 = MakeStep("Step8", "TextTips8", "guide_8", {-40, 300});
    // Step 5 has no panel to show; ShowNormalStep returns at once for it.
    m_step5 = Add<Node>("Step5");
    m_step5->SetVisible(false);
    m_step7 = Add<Label>("Step7", "💡", look::Text(120));
    m_step7->SetSize({160, 160});
    m_step7->SetSortingOverride(true);
    m_step7->SetOrder(kPanelOrder);
    m_step7->SetVisible(false);

    m_hand = Add<AnimationPlayer>("Hand", Engine::Instance().Animations());
    m_hand->SetSortingOverride(true);
    m_hand->SetOrder(kHandOrder);
    m_handPicture = m_hand->Add<Label>("TextHand", "👆", look::Text(96));
    m_handPicture->SetSize({120, 120});
    m_handPicture->SetPosition({30, -60});  // the fingertip sits on the point
    m_hand->SetVisible(false);
    SetVisible(false);
}

GuideManager::~GuideManager() {
    if (Instance == this) Instance = nullptr;
}

// The tutorial resumes at the start of a part, not in the middle. A saved step of 3 begins again
// at 1, a saved 6 goes to the hint part at 7, and 9 or more shows nothing.
void GuideManager::ShowNormal() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int step = dm->GetGuideNormalStep();
    if (step < 5) ShowNormalStep(1);
    else if (step <= 8) ShowNormalStep(7);
}

void GuideManager::ShowNormalStep(int step) {
    // Leaving before anything is touched keeps the current panel, the hand and the saved step as
    // they are.
    if (step == 5) return;
    DataManager* dm = DataManager::instance;
    IsNormalGuide = true;
    SetVisible(true);
    m_normal->SetVisible(true);
    HideNormalSteps();
    HideHand();
    switch (step) {
        case 1: m_step1->SetVisible(true); break;
        case 2: m_step2->SetVisible(true); break;
        case 3: m_step3->SetVisible(true); break;
        case 4: m_step4->SetVisible(true); break;
        case 6: m_step6->SetVisible(true); break;
        case 8: m_step8->SetVisible(true); break;
        case 7:
            m_step7->SetVisible(true);
            // An earlier run ends at scale 3 and opacity 0, so both are reset before playing. The
            // bulb waits 0.5 s, grows for 0.5 s and fades for 0.5 s, and step 8 is announced after
            // 1.5 s. The guard ties the sequence to this node's life.
            m_step7->SetScale(0.0f);
            m_step7->SetOpacity(1.0f);
            Play(Tween::Sequence()
                     .AppendInterval(0.5)
                     .Append(ScaleTo(*m_step7, 3.0f, 0.5))
                     .Append(FadeTo(*m_step7, 0.0f, 0.5))
                     .AppendCallback([] { EnumEventSystem::SendEvent(EnumEvent::GuideStep, 8); })
                     .SetGuard(LifeToken()));
            break;
        default: break;
    }
    // OnClickBackground and OnKey read this saved step, so it has to match the panel on show.
    if (dm) dm->SetGuideNormalStep(step);
    SdkManager::Instance().LogCompleteTutorial(std::to_string(step), true);
}

void GuideManager::OnClickBackground() {
    DataManager* dm = DataManager::instance;
    if (!IsNormalGuide || !dm) return;
    const int step = dm->GetGuideNormalStep();
    // At step 4 only the raised right answer moves the tutorial on.
    if (step == 4) return;
    // The event carries the step now on show, so a press during step 2 sends 2. Step 7's animation
    // and the hint button send the number of the following step instead.
    EnumEventSystem::SendEvent(EnumEvent::GuideStep, step);
}

// While the overlay is up, each key is reported as handled, even those that do nothing, so the
// game behind it does not react. Enter and space do what a press would do at the current step.
bool GuideManager::OnKey(SDL_Keycode key) {
    if (!OverlayShown()) return false;
    if (key != SDLK_RETURN && key != SDLK_KP_ENTER && key != SDLK_SPACE) return true;
    DataManager* dm = DataManager::instance;
    const int step = dm ? dm->GetGuideNormalStep() : 0;
    // Step 4 waits for the right answer, so the key presses the first visible right button.
    // Without an answer board it falls through to OnClickBackground, which ignores step 4.
    if (step == 4 && AnswerBoard::instance) {
        for (AnswerItem* item : AnswerBoard::instance->AnswerList())
            if (item->Visible() && item->IsRight()) {
                item->OnClickBtAnswer();
                break;
            }
    } else if (step == 8 && PropButtons::instance && PropButtons::instance->BtPropHint) {
        // Going through Click runs the button's own press handling, which is what ends step 8.
        PropButtons::instance->BtPropHint->Click();
    } else {
        OnClickBackground();
    }
    return true;
}

bool GuideManager::OverlayShown() const { return Visible() && m_normal->Visible(); }

void GuideManager::HideSelf() { SetVisible(false); }

// The panels and the hand are children of this node, not of the overlay, so each has to be hidden
// separately. The node itself stays visible, so ShowHand can still point at something without the
// overlay; HideSelf hides it all.
void GuideManager::HideNormal() {
    m_normal->SetVisible(false);
    HideNormalSteps();
    HideHand();
}

void GuideManager::HideNormalSteps() {
    for (Node* step : {static_cast<Node*>(m_step1), static_cast<Node*>(m_step2), static_cast<Node*>(m_step3),
                       static_cast<Node*>(m_step4), static_cast<Node*>(m_step6), static_cast<Node*>(m_step8), m_step5,
                       static_cast<Node*>(m_step7)})
        step->SetVisible(false);
}

void GuideManager::ShowHand(float x, float y, float, bool isFlipX) {
    // Stop returns the hand to its old point, so it must come before the new position is set.
    m_hand->Stop();
    const Vec2 at = WorldToLocal({x, y});
    m_hand->SetPosition(at);
    m_handPicture->SetScale(Vec2{isFlipX ? -1.0f : 1.0f, 1.0f});
    // Low on the screen the hand points down from above, so it never reaches the
    // banner strip along the bottom.
    const bool fromAbove = at.y < kHandFromAboveBelow;
    m_handPicture->SetText(fromAbove ? "👇" : "👆");
    // The picture is offset so that the fingertip meets the point, and a flip mirrors the offset
    // as well. A point at height -400 is below -380, so the hand sits 60 above it and points down;
    // at exactly -380 it sits 60 below and points up.
    m_handPicture->SetPosition({isFlipX ? -30.0f : 30.0f, fromAbove ? 60.0f : -60.0f});
    m_hand->SetVisible(true);
    PlayHand();
}

void GuideManager::HideHand() {
    m_hand->Stop();
    m_hand->SetVisible(false);
}

void GuideManager::PlayHand() {
    // Remembers the setting this hand was started with, so OnFrame can notice a change.
    m_handStill = Engine::Instance().Tweens().ReducedMotion();
    if (!m_handStill) m_hand->Play("tap");
}

void GuideManager::OnFrame(double) {
    // Acts only when the reduced motion setting changes while the hand is on show. Turned on, the
    // tapping stops; turned off, PlayHand reads the setting again and starts it.
    if (!m_hand->Visible() || Engine::Instance().Tweens().ReducedMotion() == m_handStill) return;
    // Stop puts the hand back on its point.
    if (m_handStill) PlayHand();
    else {
        m_hand->Stop();
        m_handStill = true;
    }
}

}  // namespace reel
