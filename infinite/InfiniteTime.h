#pragma once

#include <array>

#include "engine/ui/Node.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// The draining ten-second bar and the three hearts of an infinite run. Every time the
// bar runs empty a heart is lost and the bar starts full again; the last heart glows;
// when none is left the scene hears of it (InfiniteModeScene::TimeOverEvent).
class InfiniteTime : public engine::Node {
public:
    static InfiniteTime* instance;

    InfiniteTime();
    ~InfiniteTime() override;
    const char* TypeName() const override { return "InfiniteTime"; }

    // A full bar and three hearts, running.
    void TimeStart();
    // A right answer in a streak of `add`: 1, 2, 4, 8, 16 seconds more, at most a full bar.
    void GameRightEvent(int add);
    // The add-time aid: 5 seconds more, at most a full bar.
    void DropAddTime();
    // The extra heart: one glowing heart and a full bar, running again.
    void GameAddLifeEvent();
    void TimePauseEvent(bool isPause) { TimeIsPause = isPause; }
    // Takes seconds off the bar (a wrong answer); it may go below zero, and the next
    // frame then costs a heart.
    void MinusTime(float seconds);

    void OnFrame(double dt) override;

    int HeartCount = 3;
    float CurrentTime = 0;
    bool TimeIsPause = true;
    bool TimeIsOver = false;

private:
    // Adds seconds; beyond a full bar it stops at full and the bar end lights up.
    void AddTime(float seconds);
    void ShowHearts();
    void ShowBar();
    void PlayFullHead();

    std::array<engine::Label*, 3> m_heartImages{};
    engine::Label* m_lightHeart;
    engine::Panel* m_slider;  // InfiniteTimeSlider
    engine::Label* m_textTime;
    engine::Label* m_timeFullHead;
    engine::Panel* m_fullHeadEffect;
};

}  // namespace reel
