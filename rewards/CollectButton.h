#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class CollectDialog;

// A round button that opens the picture collection. The node spans the canvas so that
// the dialog covers the screen; the button sits at `buttonAt`.
class CollectButton : public engine::Node {
public:
    explicit CollectButton(engine::Vec2 buttonAt);
    const char* TypeName() const override { return "CollectButton"; }

    void OnClick();
    CollectDialog* Dialog() const { return m_dialog; }

private:
    engine::Button* m_button;
    CollectDialog* m_dialog;
};

}  // namespace reel
