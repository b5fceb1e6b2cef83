#pragma once

#include <string>

#include "engine/ui/Node.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// A one-line tip that shows for a moment and floats up, over whatever is on screen.
// It never takes presses. A tip asked for while one is floating is dropped.
class TipsFloatDialog : public engine::Node {
public:
    static constexpr double kDelaySeconds = 0.3;
    static constexpr double kFloatSeconds = 0.5;
    static constexpr float kRise = 80;

    TipsFloatDialog();
    const char* TypeName() const override { return "TipsFloatDialog"; }

    void FloatTip(std::string desc);

    engine::Panel* TipImage() const { return m_tipImage; }
    engine::Label* TipText() const { return m_tipText; }
    engine::Vec2 TipImagePos() const { return m_tipImagePos; }
    bool isFloating = false;

private:
    engine::Panel* m_tipImage;
    engine::Label* m_tipText;
    engine::Vec2 m_tipImagePos;  // the resting local position, recorded at creation
};

}  // namespace reel
