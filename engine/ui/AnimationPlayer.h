#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/tween/Animation.h"
#include "engine/ui/Node.h"

namespace engine {

// A node that plays keyframe clips on itself (a pulsing mark, a tapping hand). Its
// children are the picture; position tracks move it from where it stood when the
// clip started.
class AnimationPlayer : public Node {
public:
    AnimationPlayer(std::string name, std::shared_ptr<const AnimationSet> clips);
    const char* TypeName() const override { return "Animation"; }

    bool Play(std::string_view clip, std::optional<bool> loop = std::nullopt, std::function<void()> onComplete = {});
    // Stops and puts the node back where and as it was before the clip.
    void Stop();
    bool IsPlaying() const { return m_animator.IsPlaying(); }
    std::string_view Current() const;

    void OnFrame(double dt) override;

private:
    void Apply(AnimProperty property, float value);

    Animator m_animator;
    Vec2 m_rest;
    Vec2 m_restScale{1, 1};
    float m_restRotation = 0;
    float m_restOpacity = 1;
};

}  // namespace engine
