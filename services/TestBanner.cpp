/*
 * Builds a labelled strip that starts hidden and stays so until its owner shows it.
 */
#include "services/TestBanner.h"

#include "services/SdkManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace reel {

using namespace engine;

TestBanner::TestBanner() : Node("TestBanner") {
    SetSize({720, kHeight});
    // Positions count from the canvas centre: -640 + 36 puts the strip's middle at -604, so it
    // spans -640 to -568.
    SetPosition({0, -640 + kHeight / 2});
    // Stays below the 1000 that CoverWithAdShade gives full-screen adverts.
    SetOrder(900);
    auto* strip = Add<Panel>("Strip", Vec2{720, kHeight}, Color::Rgb(0x2B2A33));
    strip->SetGradient(Color::Rgb(0x3A3946), Color::Rgb(0x1B1F2A));
    strip->SetBorder(Color::Rgb(0xFFD54A, 0.8f), 2);
    TextStyle style;
    style.size = 30;
    style.weight = FontWeight::Bold;
    style.color = Color::Rgb(0xFFD54A);
    Add<Label>("TextBanner", SdkManager::Instance().Text("video_4"), style)->SetSize({680, kHeight - 8});
    SetVisible(false);
}

}  // namespace reel
