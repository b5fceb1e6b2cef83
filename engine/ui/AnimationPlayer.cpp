/*
 * Plays keyframe clips on the node itself by turning the animator's values into calls on the
 * node's own setters. OnFrame advances the animator, whose callback is Apply; Play first saves the
 * node's state, and Stop writes it back.
 */
#include "engine/ui/AnimationPlayer.h"

namespace engine {

AnimationPlayer::AnimationPlayer(std::string name, std::shared_ptr<const AnimationSet> clips)
    : Node(std::move(name)), m_animator(std::move(clips), [this](AnimProperty p, float v) { Apply(p, v); }) {}

bool AnimationPlayer::Play(std::string_view clip, std::optional<bool> loop, std::function<void()> onComplete) {
    // Skipped while a clip is running, so switching clips midway keeps the true rest state, not a
    // half-animated one.
    if (!m_animator.IsPlaying()) {
        m_rest = Position();
        m_restScale = Scale();
        m_restRotation = Rotation();
        m_restOpacity = Opacity();
    }
    return m_animator.Play(clip, loop, std::move(onComplete));
}

void AnimationPlayer::Stop() {
    if (!m_animator.IsPlaying()) return;
    m_animator.Stop();
    SetPosition(m_rest);
    SetScale(m_restScale);
    SetRotation(m_restRotation);
    SetOpacity(m_restOpacity);
}

std::string_view AnimationPlayer::Current() const { return m_animator.Current(); }

void AnimationPlayer::OnFrame(double dt) { m_animator.Update(dt); }

void AnimationPlayer::Apply(AnimProperty property, float value) {
    switch (property) {
        // Position values are offsets from the rest point (rest x 100, value 5 gives 105); the
        // others are absolute.
        case AnimProperty::PositionX: SetPosition({m_rest.x + value, Position().y}); break;
        case AnimProperty::PositionY: SetPosition({Position().x, m_rest.y + value}); break;
        case AnimProperty::Scale: SetScale(value); break;
        case AnimProperty::ScaleX: SetScale({value, Scale().y}); break;
        case AnimProperty::ScaleY: SetScale({Scale().x, value}); break;
        case AnimProperty::Rotation: SetRotation(value); break;
        case AnimProperty::Opacity: SetOpacity(value); break;
    }
}

}  // namespace engine
