/*
 * Counts a run's time down frame by frame and trades an emptied bar for a heart. The state is
 * CurrentTime, HeartCount and two flags; methods change these first and then redraw through
 * ShowHearts and ShowBar. Construction leaves the bar full but paused, so it drains only once the
 * pause is lifted. When the last heart goes, OnFrame tells the scene, and of the methods here only
 * TimeStart and GameAddLifeEvent clear that end state.
 */
#include "infinite/InfiniteTime.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/NodeTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "infinite/InfiniteModeScene.h"
#include "infinite/InfiniteScoring.h"

namespace reel {

using namespace engine;

InfiniteTime* InfiniteTime::instance = nullptr;

namespace {
constexpr float kBarWidth = 520;
constexpr float kBarHeight = 34;
constexpr const char* kFullHeart = "❤️";
constexpr const char* kEmptyHeart = "🤍";
constexpr float kHeartSize = 62;
}  // namespace

InfiniteTime::InfiniteTime() : Node("InfiniteTime") {
    instance = this;
    SetSize({720, 150});

    for (std::size_t i = 0; i < m_heartImages.size(); ++i) {
        auto* heart = Add<Label>("Heart" + std::to_string(i), kFullHeart, look::Text(kHeartSize));
        heart->SetSize({kHeartSize + 14, kHeartSize + 14});
        heart->SetPosition({-90.0f + 90.0f * static_cast<float>(i), 45});
        m_heartImages[i] = heart;
    }
    // The last heart: bigger, on a warm glow, beating.
    m_lightHeart = Add<Label>("LightHeart", "💖", look::Text(kHeartSize + 12));
    m_lightHeart->SetSize({kHeartSize + 30, kHeartSize + 30});
    // Same place as the first heart, because ShowHearts shows one or the other there.
    m_lightHeart->SetPosition(m_heartImages[0]->Position());
    auto* glow = m_lightHeart->Add<Ring>("Glow", kHeartSize + 36, 0, Color::Rgb(0xFF6B6B, 0.28f));
    glow->Fill().mode = FillMode::Full;
    glow->SetOrder(-1);
    m_lightHeart->SetVisible(false);
    Play(ScaleTo(*m_lightHeart, 1.15f, 0.45).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo));

    auto* track = Add<Panel>("Track", Vec2{kBarWidth + 12, kBarHeight + 12}, Color::Rgb(0x0D1424, 0.7f),
                             (kBarHeight + 12) / 2);
    track->SetBorder(Color::Rgb(0xFFFFFF, 0.2f), 2);
    track->SetPosition({-40, -30});
    m_slider = track->Add<Panel>("InfiniteTimeSlider", Vec2{kBarWidth, kBarHeight}, look::kMint, kBarHeight / 2);
    m_slider->SetGradient(look::kMintTop, look::kMintBottom);
    m_slider->Fill().mode = FillMode::Horizontal;
    m_fullHeadEffect = track->Add<Panel>("FullHeadEffect", Vec2{kBarWidth + 12, kBarHeight + 12},
                                         Color::Rgb(0xFFD54A, 0.35f), (kBarHeight + 12) / 2);
    m_fullHeadEffect->SetVisible(false);
    m_timeFullHead = track->Add<Label>("TimeFullHead", "✨", look::Text(46));
    m_timeFullHead->SetSize({60, 60});
    m_timeFullHead->SetPosition({kBarWidth / 2, 0});
    m_timeFullHead->SetOpacity(0);

    // The seconds left in words too, so the bar is not read by its length alone.
    TextStyle seconds = look::Text(38, Color::White(), FontWeight::Black);
    seconds.shadow = look::kShadow;
    m_textTime = Add<Label>("TextTime", "10s", seconds);
    m_textTime->SetSize({100, 56});
    m_textTime->SetPosition({kBarWidth / 2 + 40, -30});

    CurrentTime = infinite::kBarSeconds;
    ShowHearts();
    ShowBar();
}

InfiniteTime::~InfiniteTime() {
    // A newer bar may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (instance == this) instance = nullptr;
}

void InfiniteTime::TimeStart() {
    HeartCount = infinite::kHearts;
    CurrentTime = infinite::kBarSeconds;
    TimeIsPause = false;
    TimeIsOver = false;
    ShowHearts();
    ShowBar();
}

void InfiniteTime::AddTime(float seconds) {
    // Put out first, so the glow from an earlier overflow lasts only until the next gain. With 7
    // seconds left, a streak of 3 adds 4, and 11 is cut to 10 with the glow on; from 6 the sum is
    // exactly 10 and it stays dark.
    m_fullHeadEffect->SetVisible(false);
    CurrentTime += seconds;
    // Exactly full is no overflow: only going past it lights the bar end.
    if (CurrentTime > infinite::kBarSeconds) {
        CurrentTime = infinite::kBarSeconds;
        PlayFullHead();
        m_fullHeadEffect->SetVisible(true);
    }
    ShowBar();
}

void InfiniteTime::GameRightEvent(int add) { AddTime(infinite::StreakSeconds(add)); }

void InfiniteTime::DropAddTime() { AddTime(infinite::kAddTimeSeconds); }

void InfiniteTime::MinusTime(float seconds) {
    // No heart is taken here. With 1.5 seconds left, a loss of 2 gives -0.5, drawn as an empty
    // bar; OnFrame takes the heart at its next unpaused frame.
    CurrentTime -= seconds;
    ShowBar();
}

void InfiniteTime::GameAddLifeEvent() {
    // Both flags have to go, since OnFrame stops on either one. A HeartCount of 1 then makes
    // ShowHearts pick the glowing heart.
    TimeIsPause = false;
    TimeIsOver = false;
    HeartCount = 1;
    CurrentTime = infinite::kBarSeconds;
    ShowHearts();
    ShowBar();
}

void InfiniteTime::PlayFullHead() {
    // Opacity and scale are set afresh because the last play left the sparkle transparent and
    // enlarged.
    m_timeFullHead->SetOpacity(1);
    m_timeFullHead->SetScale(0.6f);
    Play(Tween::Sequence()
             .Append(ScaleTo(*m_timeFullHead, 1.4f, 0.25).SetEase(Ease::OutBack))
             .Append(FadeTo(*m_timeFullHead, 0.0f, 0.35))
             .SetGuard(LifeToken()));
}

void InfiniteTime::OnFrame(double dt) {
    if (TimeIsPause || TimeIsOver) return;
    CurrentTime -= static_cast<float>(dt);
    if (CurrentTime <= 0) {
        --HeartCount;
        if (HeartCount <= 0) {
            HeartCount = 0;
            CurrentTime = 0;
            // State and drawing are final before the scene is called, and the return follows
            // directly, so nothing here overwrites what the scene changes during TimeOverEvent.
            TimeIsOver = true;
            TimeIsPause = true;
            ShowHearts();
            ShowBar();
            if (InfiniteModeScene::instance) InfiniteModeScene::instance->TimeOverEvent();
            return;
        }
        // Time below zero is not carried over: a bar at -0.5 restarts at the full 10. One frame
        // therefore costs at most one heart, however long it was.
        CurrentTime = infinite::kBarSeconds;
        ShowHearts();
    }
    ShowBar();
}

void InfiniteTime::ShowHearts() {
    for (std::size_t i = 0; i < m_heartImages.size(); ++i) {
        // With HeartCount 2, hearts 0 and 1 are full and heart 2 is pale. Hearts empty from the
        // right, so the last one is always heart 0, the one swapped below.
        const bool full = static_cast<int>(i) < HeartCount;
        m_heartImages[i]->SetText(full ? kFullHeart : kEmptyHeart);
        m_heartImages[i]->SetOpacity(full ? 1.0f : 0.45f);
        m_heartImages[i]->SetVisible(true);
    }
    const bool last = HeartCount == 1;
    m_heartImages[0]->SetVisible(!last);
    m_lightHeart->SetVisible(last);
}

void InfiniteTime::ShowBar() {
    // Clamped for drawing only; CurrentTime itself may be negative after MinusTime.
    const float left = std::clamp(CurrentTime, 0.0f, infinite::kBarSeconds);
    m_slider->SetFillAmount(left / infinite::kBarSeconds);
    // Green while there is time, gold when it runs short, red at the very end.
    if (left > 5) m_slider->SetGradient(look::kMintTop, look::kMintBottom);
    else if (left > 2.5f) m_slider->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
    else m_slider->SetGradient(look::kRedTop, look::kRedBottom);
    // Rounded up, so 0.2 seconds still reads "1s" and "0s" appears only on an empty bar.
    m_textTime->SetText(std::to_string(static_cast<int>(std::ceil(left))) + "s");
}

}  // namespace reel
