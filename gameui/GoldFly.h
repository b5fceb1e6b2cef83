#pragma once

#include <array>
#include <functional>

#include "engine/ui/Node.h"

namespace engine {
class Label;
}

namespace reel {

// Ten diamonds flying from one place to another along curved paths: the picture of
// a payment (callers pay before it starts).
class GoldFly : public engine::Node {
public:
    GoldFly();
    const char* TypeName() const override { return "GoldFly"; }

    // Positions in canvas units; endEvent runs when the last diamond lands (0.85 s).
    void InitFlyGoldShow(engine::Vec2 start, engine::Vec2 end, std::function<void()> endEvent);

private:
    std::array<engine::Label*, 10> m_golds{};
};

}  // namespace reel
