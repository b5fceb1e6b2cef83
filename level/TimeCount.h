#pragma once

#include <functional>

#include "engine/ui/Node.h"

namespace engine {
class Label;
class Ring;
}  // namespace engine

namespace reel {

// The countdown of one question: a ring that empties and two digits. Running out of
// time is judged as a wrong answer.
class TimeCount : public engine::Node {
public:
    static TimeCount* instance;

    TimeCount();
    ~TimeCount() override;
    const char* TypeName() const override { return "TimeCount"; }

    void Show(float fDelayTime);
    // The time prop: 20 more seconds (from stock or diamonds); the shop when neither.
    void AddTime(std::function<void()> end);
    bool ConsumePropTime();
    void SetTimeStatus(bool bRunning) { m_bRunning = bRunning; }
    void SetInGuide(bool isInGuide);

    void OnFrame(double dt) override;

    float FullTime = 0;
    float LeftTime = 0;
    int ShowTime = 0;
    bool m_bRunning = false;

private:
    void ShowNumber(int value);

    engine::Node* m_container;
    engine::Label* m_imgTen;
    engine::Label* m_imgOne;
    engine::Ring* m_imgLoading;
};

}  // namespace reel
