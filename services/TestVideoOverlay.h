#pragma once

#include <functional>
#include <string>

#include "engine/ui/Node.h"
#include "services/SdkManager.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// The desktop stand-in for a rewarded video: a clearly labelled test advert over
// everything that runs for five seconds. Closing it early forfeits the reward.
class TestVideoOverlay : public engine::Node, public VideoPresenter {
public:
    static constexpr double kLength = 5.0;

    TestVideoOverlay();
    ~TestVideoOverlay() override;
    const char* TypeName() const override { return "TestVideoOverlay"; }

    void Present(std::string placement, std::function<void(bool watched)> done) override;
    void OnClickBtClose();
    // Escape (the back key) closes the advert as its close button does; while it shows,
    // no other key reaches the screen beneath.
    bool OnKey(SDL_Keycode key) override;
    void OnFrame(double dt) override;

private:
    void Finish(bool watched);

    engine::Panel* m_bar;
    engine::Label* m_textCountdown;
    engine::Label* m_textPlacement;
    engine::Label* m_reel;
    std::function<void(bool)> m_done;
    double m_elapsed = 0;
    bool m_playing = false;
};

}  // namespace reel
