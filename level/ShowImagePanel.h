#pragma once

#include <string>

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace reel {

// The enlarged view of the question picture: it grows from the picture to the
// middle of the screen, and a press anywhere sends it back.
class ShowImagePanel : public engine::Node {
public:
    ShowImagePanel();
    const char* TypeName() const override { return "ShowImagePanel"; }

    // picture: the texture name; from: where the question picture is (canvas units).
    void Show(const std::string& picture, engine::Vec2 from);
    void OnClickCloseButton();
    void Hide();

    float time = 0.1f;
    bool isClick = false;
    engine::Vec2 StartPoint;

private:
    engine::Button* m_panelImage;
    engine::Image* m_showImage;
};

}  // namespace reel
