#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Ring;
}

namespace reel {

// The busy spinner: a dimmed screen that takes no presses through, and a ring that
// turns while it is visible.
class LoadingDialog : public engine::Node {
public:
    // Degrees per second; negative turns clockwise.
    static constexpr float kTurnSpeed = -150;

    LoadingDialog();
    const char* TypeName() const override { return "LoadingDialog"; }

    void Show();
    void Hide();

    engine::Ring* ImgLoad() const { return m_imgLoad; }

    void OnFrame(double dt) override;

private:
    engine::Ring* m_imgLoad;
};

}  // namespace reel
