#pragma once

#include <functional>
#include <string>

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class LuckyWheelDialog;

// The home screen's lucky-wheel button with its "free" or video badge, and the wheel
// dialog it opens; the button sits at `buttonAt`.
class WheelButton : public engine::Node {
public:
    // The dialog goes on `dialogLayer` (the scene root), above the screen's other parts.
    WheelButton(engine::Vec2 buttonAt, engine::Node& dialogLayer);
    const char* TypeName() const override { return "WheelButton"; }

    void OnClick();
    void Refresh();
    // A tip over the home screen (the home screen's own floating tip).
    std::function<void(const std::string&)> FloatTip;

    void OnFrame(double dt) override;

private:
    engine::Button* m_button;
    engine::Label* m_freeBadge;
    engine::Label* m_videoBadge;
    LuckyWheelDialog* m_dialog;
    double m_sinceRefresh = 1.0;
};

}  // namespace reel
