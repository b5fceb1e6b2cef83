#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class CollectDialog;

// A round button that opens the picture collection; it sits at `buttonAt`.
class CollectButton : public engine::Node {
public:
    // The dialog goes on `dialogLayer` (the scene root), above the screen's other parts.
    CollectButton(engine::Vec2 buttonAt, engine::Node& dialogLayer);
    const char* TypeName() const override { return "CollectButton"; }

    void OnClick();
    CollectDialog* Dialog() const { return m_dialog; }

private:
    engine::Button* m_button;
    CollectDialog* m_dialog;
};

}  // namespace reel
