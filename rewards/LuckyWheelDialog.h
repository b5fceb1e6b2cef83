#pragma once

#include <array>
#include <functional>

#include "core/GameTypes.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;

// One spin of the lucky wheel: six prizes on the wheel, six seconds of turning to stop
// on the drawn one, and the prize granted once by collect or close. Under reduced motion
// the wheel stands on the prize from the start and the dialog's fade-in is the settle.
class LuckyWheelDialog : public DialogBase {
public:
    static constexpr double kSpinSeconds = 6.0;
    // From the wheel stopping (or, under reduced motion, the dialog settling) to the
    // prize display and its buttons.
    static constexpr double kRevealSeconds = 1.01;

    LuckyWheelDialog();
    const char* TypeName() const override { return "LuckyWheelDialog"; }

    void Show();
    void OnClickCollectButton();
    void OnClickCloseButton();
    // Runs after the dialog has closed (the home screen refreshes its wheel button).
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    const GoodsInfo& CurrentGoods() const { return m_currentGoods; }

private:
    void Turn(int chooseIndex);
    // The wheel has stopped on the prize.
    void Stopped();
    // Runs fn later unless another spin has begun or the dialog closed meanwhile.
    void ThisSpinAfter(double seconds, std::function<void()> fn);
    void Grant();
    void Close();

    engine::Node* m_wheel;
    std::array<engine::Label*, 6> m_goodsImages{};
    std::array<engine::Label*, 6> m_countTexts{};
    std::array<engine::Node*, 12> m_lights{};
    engine::Label* m_goodsLight;
    engine::Node* m_giftPart;
    engine::Label* m_wheelGoodsImage;
    engine::Label* m_wheelCountText;
    engine::Button* m_closeButton;
    engine::Button* m_collectButton;
    engine::Label* m_diamondText;
    engine::Label* m_diamondImage;
    GoldFly* m_diamondFly;
    GoodsInfo m_currentGoods;
    bool isAddDrop = false;
    bool isHaveDiamond = false;
    int m_spin = 0;  // counts the spins shown, so a late step of an earlier one does nothing
    std::function<void()> m_onClosed;
};

}  // namespace reel
