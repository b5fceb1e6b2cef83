#pragma once

#include "engine/render/TextRenderer.h"
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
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

// The progress bar under an advert ("Track" with its "Bar", filled from the left);
// returns the bar.
inline engine::Panel* AddAdProgress(engine::Node& parent, float width, float height, engine::Vec2 at) {
    auto* track = parent.Add<engine::Panel>("Track", engine::Vec2{width, height}, engine::Color::Rgb(0xFFFFFF, 0.2f),
                                            height * 0.5f);
    track->SetPosition(at);
    auto* bar = track->Add<engine::Panel>("Bar", engine::Vec2{width, height}, engine::Color::Rgb(0xFFD54A),
                                          height * 0.5f);
    bar->Fill().mode = engine::FillMode::Horizontal;
    return bar;
}

// The round close button in the top corner ("BtClose").
inline engine::Button* AddAdCloseButton(engine::Node& advert, std::function<void()> onClick) {
    auto* close = advert.Add<engine::Button>("BtClose", engine::Vec2{84, 84});
    close->SetPosition({300, 580});
    close->Add<engine::Panel>("Face", engine::Vec2{84, 84}, engine::Color::Rgb(0xFFFFFF, 0.18f), 42)
        ->SetBorder(engine::Color::Rgb(0xFFFFFF, 0.6f), 3);
    close->Add<engine::Label>("Text", "×", AdTextStyle(60, engine::Color::White(), engine::FontWeight::Bold))
        ->SetSize({80, 80});
    close->SetOnClick(std::move(onClick));
    return close;
}

}  // namespace reel
