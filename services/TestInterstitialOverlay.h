#pragma once

#include <functional>
#include <string>

#include "engine/ui/Node.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// The desktop stand-in for an interstitial: a clearly labelled full-screen test
// advert that closes by itself after three seconds, or at once with its close
// button. The local ad service creates it when it first shows one.
class TestInterstitialOverlay : public engine::Node {
public:
    static constexpr double kLength = 3.0;

    TestInterstitialOverlay();
    const char* TypeName() const override { return "TestInterstitialOverlay"; }

    // closed runs once, later, when the advert goes away. A second Present while one
    // shows closes the first.
    void Present(std::string placement, std::function<void()> closed);
    bool Showing() const { return m_showing; }
    void OnClickBtClose();
    // Escape (the back key) closes the advert as its close button does; while it shows,
    // no other key reaches the screen beneath.
    bool OnKey(SDL_Keycode key) override;
    void OnFrame(double dt) override;

private:
    void Finish();

    engine::Panel* m_bar;
    engine::Label* m_textCountdown;
    engine::Label* m_textPlacement;
    std::function<void()> m_closed;
    double m_elapsed = 0;
    bool m_showing = false;
};

}  // namespace reel
