#pragma once

#include <functional>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// "No connection" over level play: play pauses while it is open; the player may retry
// three times, then only quitting the game is left. One per scene that loads pictures
// (NetworkPanel::instance).
class NetworkPanel : public DialogBase {
public:
    static NetworkPanel* instance;
    static constexpr int kRetries = 3;

    NetworkPanel();
    ~NetworkPanel() override;
    const char* TypeName() const override { return "NetworkPanel"; }

    // Opens the panel and pauses play; `action` runs once the network is back and the
    // player retried.
    void InitNetworkPanel(std::function<void()> action);
    void OnRetryButtonClick();
    void OnQuitButtonCLick();

    // Retries left.
    int clickCount = kRetries;
    std::function<void()> CloseAction;

private:
    engine::Label* m_titleText;
    engine::Label* m_tipsText;
    engine::Button* m_btQuit;
    engine::Label* m_quitText;
    engine::Button* m_retryButton;
    engine::Label* m_retryText;
};

}  // namespace reel
