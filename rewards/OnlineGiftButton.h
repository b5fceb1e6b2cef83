#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class OnlineRewardsDialog;

// The level screen's play-time gift button: a countdown to the next gift, or "Open!"
// when one is due; it opens the day's gift list. The node spans the canvas so that
// the dialog covers the screen; the button sits at `buttonAt`. Gone once every gift
// of the day is collected.
class OnlineGiftButton : public engine::Node {
public:
    explicit OnlineGiftButton(engine::Vec2 buttonAt);
    const char* TypeName() const override { return "OnlineGiftButton"; }

    void OnClick();
    void Refresh();
    void OnFrame(double dt) override;

private:
    engine::Button* m_button;
    engine::Label* m_icon;
    engine::Label* m_text;
    OnlineRewardsDialog* m_dialog;
    double m_oneTime = 1.0;
};

}  // namespace reel
