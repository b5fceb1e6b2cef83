#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class OnlineRewardsDialog;

// The play-time gift button of the level and home screens: a countdown to the next
// gift, or "Open!" when one is due; it opens the day's gift list. The button sits at
// `buttonAt`; the dialog goes on `dialogLayer` when given, else on this node, which
// then spans the canvas. Gone once every gift of the day is collected.
class OnlineGiftButton : public engine::Node {
public:
    explicit OnlineGiftButton(engine::Vec2 buttonAt, engine::Node* dialogLayer = nullptr);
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
