/*
 * Turns node properties into tweens: each builder pairs a getter with a setter for one property
 * and adds the node's life token as guard, because the lambdas hold only a raw pointer. Nothing
 * moves until Play hands the tween to the running engine. As the start is read through the getter,
 * a tween later in a sequence sets out from where the one before it left the node.
 */
#include "engine/scene/NodeTweens.h"

#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween MoveTo(Node& node, Vec2 to, double seconds) {
    Node* n = &node;
    return Tween::To([n] { return n->Position(); }, [n](Vec2 v) { n->SetPosition(v); }, to, seconds)
        .SetGuard(node.LifeToken());
}

Tween MovePath(Node& node, std::vector<Vec2> points, double seconds) {
    Node* n = &node;
    return Tween::Path([n] { return n->Position(); }, [n](Vec2 v) { n->SetPosition(v); }, std::move(points), seconds)
        .SetGuard(node.LifeToken());
}

// With motion, a scale from 0 to 1 over 0.4 s stands at 0.25 after 0.1 s; under reduced motion it
// shows 1 from the first update, yet whatever follows still waits the 0.4 s.
Tween ScaleTo(Node& node, Vec2 to, double seconds) {
    Node* n = &node;
    // Pops and zooms are the movement reduced motion leaves out: the node takes its
    // size at once and the timing around it stays.
    return Tween::To([n] { return n->Scale(); }, [n](Vec2 v) { n->SetScale(v); }, to, seconds)
        .SetGuard(node.LifeToken())
        .SetJumpUnderReducedMotion(n);
}

Tween ScaleTo(Node& node, float to, double seconds) { return ScaleTo(node, Vec2{to, to}, seconds); }

Tween RotateTo(Node& node, float degrees, double seconds) {
    Node* n = &node;
    return Tween::To([n] { return n->Rotation(); }, [n](float v) { n->SetRotation(v); }, degrees, seconds)
        .SetGuard(node.LifeToken());
}

Tween FadeTo(Node& node, float opacity, double seconds) {
    Node* n = &node;
    return Tween::To([n] { return n->Opacity(); }, [n](float v) { n->SetOpacity(v); }, opacity, seconds)
        .SetGuard(node.LifeToken());
}

Tween TintTo(Node& node, Color to, double seconds) {
    Node* n = &node;
    return Tween::To([n] { return n->Tint(); }, [n](Color v) { n->SetTint(v); }, to, seconds)
        .SetGuard(node.LifeToken());
}

TweenHandle Play(const Tween& tween) { return Engine::Instance().Tweens().Start(tween); }

void PlayBurst(Particles& particles, const BurstSettings& settings) {
    Engine& engine = Engine::Instance();
    // Leaves before the engine's Random is touched, so a skipped burst draws no numbers from it.
    if (engine.Tweens().ReducedMotion()) return;
    particles.Burst(settings, engine.GetRandom());
}

void KillTweens(const std::string& id) { Engine::Instance().Tweens().Kill(id); }

}  // namespace engine
