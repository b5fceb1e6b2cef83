#pragma once

#include "engine/render/TextRenderer.h"
#include "engine/ui/Node.h"
#include "engine/ui/Panel.h"

namespace reel {

// What the desktop's test adverts share: their type and the dark screen they cover
// the game with.
inline engine::TextStyle AdTextStyle(float size, engine::Color color,
                                     engine::FontWeight weight = engine::FontWeight::Bold) {
    engine::TextStyle s;
    s.size = size;
    s.color = color;
    s.weight = weight;
    return s;
}

// Sizes an advert to the canvas, puts it above everything and adds the shade that
// takes every press meant for the game beneath.
inline void CoverWithAdShade(engine::Node& advert, float shade) {
    advert.SetSize({720, 1280});
    advert.SetOrder(1000);
    auto* panel = advert.Add<engine::Panel>("Shade", engine::Vec2{720, 1280}, engine::Color::Rgb(0x000000, shade));
    panel->SetBlocksInput(true);
}

}  // namespace reel
