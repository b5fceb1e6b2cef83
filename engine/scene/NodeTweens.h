#pragma once

#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Node.h"
#include "engine/ui/Particles.h"

namespace engine {

// Tweens of node properties. Each is guarded by the node's life, so a tween never
// writes to a node that was deleted; start one with Play(...).
Tween MoveTo(Node& node, Vec2 to, double seconds);
Tween MovePath(Node& node, std::vector<Vec2> points, double seconds);
Tween ScaleTo(Node& node, Vec2 to, double seconds);
Tween ScaleTo(Node& node, float to, double seconds);
Tween RotateTo(Node& node, float degrees, double seconds);
Tween FadeTo(Node& node, float opacity, double seconds);
Tween TintTo(Node& node, Color to, double seconds);

// Fill amount of anything with FillAmount()/SetFillAmount() (Image, Panel, Ring).
template <class T>
Tween FillTo(T& node, float to, double seconds) {
    T* n = &node;
    return Tween::To([n] { return n->FillAmount(); }, [n](float v) { n->SetFillAmount(v); }, to, seconds)
        .SetGuard(node.LifeToken());
}

// Starts the tween on the running engine's tween manager.
TweenHandle Play(const Tween& tween);
// A particle burst from the engine's random numbers; none under reduced motion.
void PlayBurst(Particles& particles, const BurstSettings& settings);
// Kills every tween with that id, without running their completion callbacks.
void KillTweens(const std::string& id);

}  // namespace engine
