#pragma once

#include <array>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// The five-star rating prompt. Four or five stars send the player to the store page;
// fewer open the feedback mail and leave the prompt up, so nothing is lost by trying.
// Keys 1 to 5 (and Left / Right) set the stars.
class GuideRate : public DialogBase {
public:
    static GuideRate* instance;
    static constexpr int kStars = 5;

    GuideRate();
    ~GuideRate() override;
    const char* TypeName() const override { return "GuideRate"; }

    // Opens the prompt with all five stars lit.
    void Show();
    void InitRatePanelInfo();
    void OnStarButtonClick(int count);
    void OnRateButtonClick();
    void OnCloseButtonClick();
    void Hide() override;
    bool OnKey(SDL_Keycode key) override;

    int StarCount() const { return m_starCount; }

private:
    std::array<engine::Label*, kStars> StarImages{};
    engine::Label* m_textCount = nullptr;
    int m_starCount = kStars;
};

}  // namespace reel
