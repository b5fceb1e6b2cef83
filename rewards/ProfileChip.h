#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace reel {

class GamePlayerPanel;

// The player's avatar and nickname in a pill at `chipAt`; a tap opens the profile
// editor, and the pill follows every change made there.
class ProfileChip : public engine::Node {
public:
    // The editor goes on `dialogLayer` (the scene root), above the screen's other parts.
    ProfileChip(engine::Vec2 chipAt, engine::Node& dialogLayer);
    const char* TypeName() const override { return "ProfileChip"; }

    void OnClickBtAvatarIcon();
    // Shows the stored avatar and nickname.
    void InitAvatarInfo();
    GamePlayerPanel* Panel() const { return m_panel; }

private:
    engine::Button* m_button;
    engine::Image* AvatarIconImage;
    engine::Label* AvatarNameText;
    GamePlayerPanel* m_panel;
};

}  // namespace reel
