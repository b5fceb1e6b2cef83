#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL_keycode.h>

#include "engine/tween/Tween.h"
#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class ButtonFocus;

// The pop-up every game dialog is built on: a full-canvas dimmed backdrop
// (`PanelImage`) that swallows presses meant for the screen beneath, and the card
// that pops up on it (`BackImage`). Dialogs are scene objects that wait hidden until
// shown; showing and hiding only change visibility, so their fields keep their values.
//
// A subclass sizes and titles the card with BuildCard and puts its widgets on
// BackImage() with the helpers of DialogWidgets.h.
class DialogBase : public engine::Node {
public:
    // The opening animation: the card stays hidden while it scales to 0, then pops.
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kCollapseSeconds = 0.12;
    static constexpr double kGrowSeconds = 0.24;
    static constexpr double kShrinkSeconds = 0.15;
    static constexpr double kSettleSeconds = 0.12;
    static constexpr double kOpenSeconds = kCollapseSeconds + kGrowSeconds + kShrinkSeconds + kSettleSeconds;

    explicit DialogBase(std::string name);
    ~DialogBase() override;
    const char* TypeName() const override { return "DialogBase"; }

    // An open dialog takes the keyboard: Escape (the back key) presses its back button
    // when it has one shown (by default the one named "BtClose") and otherwise does
    // nothing; Tab and Return move and press its focus, and Return with nothing ringed
    // presses its main button (SetMainButton). Nothing beneath an open dialog reacts to
    // a key, so the topmost open dialog answers first.
    bool OnKey(SDL_Keycode key) override;

    // Shows the dialog with the opening animation: the backdrop fades in from 0.2 while
    // the card pops with a small overshoot. ShowEvent (may be empty) runs once, when the
    // card has settled. On a dialog already showing the animation plays again; an
    // earlier opening still running ends without its callback.
    void ShowPanelEvent(std::function<void()> ShowEvent = {});
    // Hides at once; an opening still running ends without its callback.
    virtual void Hide();
    // True while the opening animation runs.
    bool Opening() const;

    engine::Panel* PanelImage() const { return m_panelImage; }
    engine::Panel* BackImage() const { return m_backImage; }

protected:
    // Shows the dialog settled, without the animation (dialogs that simply appear).
    void ShowAtOnce();
    // Sizes the card and, with a title, puts it on a ribbon across the card's top edge
    // in a label named `titleName`; returns that label (null without a title).
    engine::Label* BuildCard(engine::Vec2 size, std::string title = {}, std::string titleName = "TitleText");
    // Gives the card a new height and moves what lies on it with its top edge, so the
    // card fits the content a screen shows (the card stays centred on the canvas).
    void FitCardHeight(float height);
    // Where the round close button of a card of this size sits.
    static engine::Vec2 CloseButtonPosition(engine::Vec2 cardSize);

    // The click sound of every dialog button, in one place; silent without an audio manager.
    static void PlayClick();
    // The card's keyboard focus (see ButtonFocus), made on first use.
    ButtonFocus& Focus();
    // The button Escape presses (a child of the card, by name).
    void SetBackButton(std::string name) { m_backButton = std::move(name); }
    // The button Return presses when no button is ringed (a child of the card); it is
    // pressed only while shown and usable.
    void SetMainButton(engine::Button* button);
    // Drops the focus ring (the card's buttons changed under it).
    void ClearFocus();

private:
    void StopOpening();

    engine::Panel* m_panelImage;
    engine::Panel* m_backImage;
    engine::TweenHandle m_opening;
    std::string m_backButton = "BtClose";
    std::unique_ptr<ButtonFocus> m_focus;  // made at the first key
};

}  // namespace reel
