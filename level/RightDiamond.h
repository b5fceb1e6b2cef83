#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Label;
}

namespace reel {

class GoldFly;

// The reward of a right answer: pays 2 diamonds at once, shows "+2" rising at the
// button and flies diamonds to the head bar.
class RightDiamond : public engine::Node {
public:
    static RightDiamond* instance;
    static constexpr int kReward = 2;

    RightDiamond();
    ~RightDiamond() override;
    const char* TypeName() const override { return "RightDiamond"; }

    // At the pressed button's position (canvas units).
    void Show(float posBt_x, float posBt_y);

private:
    GoldFly* m_goldFly;
    engine::Node* m_container;
};

}  // namespace reel
