#include "gameui/GoldFly.h"

#include "core/AudioManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Label.h"
#include "gameui/GameHead.h"
#include "gameui/LevelLook.h"

namespace reel {

using namespace engine;

namespace {
// Flight time and the control point as a fraction of the way, per diamond.
struct Flight {
    double time;
    float fx, fy;
};
constexpr Flight kFlights[10] = {{0.40, 0.4f, 0.4f},  {0.45, 0.3f, 0.3f},   {0.50, -0.25f, 0.3f}, {0.55, 0.05f, 0.05f},
                                 {0.60, -0.15f, 0.25f}, {0.65, 0.1f, 0.1f}, {0.70, 0.2f, 0.2f},   {0.75, -0.15f, 0.25f},
                                 {0.80, 0.25f, 0.25f}, {0.85, -0.05f, 0.4f}};
}  // namespace

GoldFly::GoldFly() : Node("GoldFly") {
    for (int i = 0; i < 10; ++i) {
        m_golds[i] = Add<Label>("Gold" + std::to_string(i), "💎", look::Text(40));
        m_golds[i]->SetSize({48, 48});
    }
    SetVisible(false);
}

void GoldFly::InitFlyGoldShow(Vec2 start, Vec2 end, std::function<void()> endEvent) {
    if (Engine::HasInstance() && Engine::Instance().Tweens().ReducedMotion()) {
        // Reduced motion: the diamonds are simply there; the landing comes on the next
        // frame, so callers see the same order of events as after a flight.
        GetRoutines().After(0, [endEvent = std::move(endEvent)] {
            if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Diamond);
            if (endEvent) endEvent();
        });
        return;
    }
    SetVisible(true);
    // The diamonds fly in the parent's space; start and end are canvas positions.
    const Vec2 from = Parent() ? Parent()->WorldToLocal(start) : start;
    const Vec2 to = Parent() ? Parent()->WorldToLocal(end) : end;
    SetPosition({0, 0});
    for (int i = 0; i < 10; ++i) {
        Label* gold = m_golds[i];
        gold->SetPosition(from);
        gold->SetScale(0.4f);
        gold->SetVisible(true);
        const Flight& f = kFlights[i];
        const Vec2 control{from.x + f.fx * (to.x - from.x), from.y + f.fy * (to.y - from.y)};
        Play(ScaleTo(*gold, 1.0f, f.time));
        Play(MovePath(*gold, {control, to}, f.time));
    }
    Routines& routines = GetRoutines();
    routines.After(0.4, [] {
        if (GameHead::instance) GameHead::instance->SetParticleState(true);
    });
    routines.After(0.85, [endEvent = std::move(endEvent)] {
        if (GameHead::instance) GameHead::instance->SetParticleState(false);
        if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Diamond);
        if (endEvent) endEvent();
    });
    routines.After(0.95, [this, from] {
        for (Label* gold : m_golds) {
            gold->SetVisible(false);
            gold->SetPosition(from);
        }
        SetVisible(false);
    });
}

}  // namespace reel
