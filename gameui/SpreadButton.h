#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class SpreadDialog;

// The home screen's small round cross-promotion button ("BtMoreGames") and the dialog
// it opens. It shows only while some promotion's picture has arrived.
class SpreadButton : public engine::Node {
public:
    // The dialog goes on dialogParent (the scene), above the home panel.
    SpreadButton(engine::Node& dialogParent, engine::Vec2 position);
    const char* TypeName() const override { return "SpreadButton"; }

    void OnClickBtSpread();
    void OnFrame(double dt) override;
    SpreadDialog* Dialog() const { return m_dialog; }

private:
    engine::Button* BtMoreGames;
    SpreadDialog* m_dialog;
};

}  // namespace reel
