#pragma once

#include "engine/ui/Node.h"

namespace reel {

// The desktop stand-in for the banner: a thin strip along the bottom of the canvas,
// labelled "Test banner", above the scene and below full-screen adverts. It takes no
// presses, so the screen beneath stays usable. The local ad service creates it when
// it first displays a banner.
class TestBanner : public engine::Node {
public:
    static constexpr float kHeight = 72;

    TestBanner();
    const char* TypeName() const override { return "TestBanner"; }
};

}  // namespace reel
