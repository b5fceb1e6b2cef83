#pragma once

#include <array>

#include "engine/ui/Node.h"

namespace engine {
class AnimationPlayer;
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

// Lifts a widget above the tutorial overlay (drawn and pressed above it), or puts it
// back at its normal drawing order.
void RaiseAboveGuide(engine::Node& node, bool raised, int normalOrder);

// The first-level tutorial: an overlay that darkens the screen, a panel per step and
// a pointing hand. The level flow drives the steps.
class GuideManager : public engine::Node {
public:
    static GuideManager* Instance;
    static constexpr int kOverlayOrder = 15;
    static constexpr int kRaisedOrder = 20;

    GuideManager();
    ~GuideManager() override;
    const char* TypeName() const override { return "GuideManager"; }

    void ShowNormal();
    void ShowNormalStep(int step);
    void OnClickBackground();
    // The keyboard in the tutorial: Return (or Space) does what a tap would, pressing
    // the raised element where the step waits for it (the right answer, the hint).
    bool OnKey(SDL_Keycode key) override;
    void HideSelf();
    void HideNormal();
    void HideNormalSteps();
    // At a canvas position; mirrored when isFlipX. It taps there, or under reduced
    // motion stands still on the point.
    void ShowHand(float x, float y, float z, bool isFlipX);
    void HideHand();
    // The hand follows a change of reduced motion while it is up.
    void OnFrame(double dt) override;

    bool IsNormalGuide = false;
    // The darkening overlay is up, waiting for a press.
    bool OverlayShown() const;

private:
    void PlayHand();
    // A step panel at `at`; with `tapToGoOn` it says under its text that a tap goes on.
    engine::Panel* MakeStep(const char* name, const char* textName, const char* key, engine::Vec2 at,
                            bool tapToGoOn = false);

    engine::Button* m_normal;
    engine::AnimationPlayer* m_hand;
    engine::Label* m_handPicture;
    engine::Panel* m_step1;
    engine::Panel* m_step2;
    engine::Panel* m_step3;
    engine::Panel* m_step4;
    engine::Panel* m_step6;
    engine::Panel* m_step8;
    engine::Node* m_step5;
    engine::Label* m_step7;
    bool m_handStill = false;  // reduced motion was on when the hand last started or stopped
};

}  // namespace reel
