#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
}

namespace reel {

class FacebookDialog;
class StartManager;

// The home screen's "Log in" / "Log out" button and the login dialogs behind it: the
// login gift, the progress choice, and the reload after the older progress came in.
class CloudLoginButton : public engine::Node {
public:
    CloudLoginButton(StartManager& home, engine::Vec2 position);
    const char* TypeName() const override { return "CloudLoginButton"; }

    void OnClick();
    void RefreshBtns();
    FacebookDialog* Dialog() const { return m_dialog; }

private:
    StartManager& m_home;
    engine::Button* m_button;
    FacebookDialog* m_dialog;
};

}  // namespace reel
