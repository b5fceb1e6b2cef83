#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class AchievementDialog;

// A round button that opens the achievements; it sits at `buttonAt`.
class AchievementButton : public engine::Node {
public:
    // The dialog goes on `dialogLayer` (the scene root), above the screen's other parts.
    AchievementButton(engine::Vec2 buttonAt, engine::Node& dialogLayer);
    const char* TypeName() const override { return "AchievementButton"; }

    void OnClick();
    AchievementDialog* Dialog() const { return m_dialog; }

private:
    engine::Button* m_button;
    AchievementDialog* m_dialog;
};

}  // namespace reel
