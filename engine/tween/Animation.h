#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

// What a keyframe track drives. Rotation is in degrees, counter-clockwise.
// PositionX and PositionY are offsets from the target's rest position (where it sits
// when no clip plays), so one clip works wherever the node is placed; every other
// property is an absolute value (Scale 1 = natural size, Opacity 0..1).
enum class AnimProperty { PositionX, PositionY, Scale, ScaleX, ScaleY, Rotation, Opacity };

// "PositionX", "Scale", ... exactly as the enum names; false on any other text.
bool ParseAnimProperty(std::string_view name, AnimProperty& out);
std::string_view AnimPropertyName(AnimProperty property);

struct Keyframe {
    double time = 0.0;
    float value = 0.0f;
    Ease ease = Ease::Linear;  // shapes the way from this key to the next
};

struct AnimTrack {
    AnimProperty property = AnimProperty::Scale;
    std::vector<Keyframe> keys;  // ascending time, at least one

    // Holds the first value before the first key and the last after the last key.
    float Sample(double time) const;
};

struct AnimationClip {
    std::string name;
    double duration = 0.0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
};

// A named set of clips loaded from JSON:
//   {"clips": [{"name": "pulse", "duration": 0.9, "loop": true,
//               "tracks": [{"property": "Scale",
//                           "keys": [{"time": 0, "value": 1, "ease": "InOutSine"}, ...]}]}]}
// "loop" defaults to false and "ease" to Linear. Key times lie within 0..duration,
// in ascending order.
class AnimationSet {
public:
    // All or nothing: on any fault it logs what and where, adds no clip and returns
    // false. A clip whose name is already here replaces the old one.
    bool LoadJson(std::string_view json, std::string_view sourceName = "clips");
    bool LoadFile(const std::filesystem::path& file);
    void Add(AnimationClip clip);

    // Null when no clip has this name.
    std::shared_ptr<const AnimationClip> Find(std::string_view name) const;
    std::size_t Size() const { return m_clips.size(); }

private:
    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
};

using AnimPropertySetter = std::function<void(AnimProperty, float)>;

// Plays one clip at a time on a target through a property setter. Every Update
// writes each track of the clip (see AnimProperty for what the values mean).
// A playing clip stays valid even if its set later replaces it.
class Animator {
public:
    Animator(std::shared_ptr<const AnimationSet> clips, AnimPropertySetter setter);

    // Starts `name` from its first frame and writes that frame at once. `loop`
    // overrides the clip's own flag. onComplete runs when a one-shot clip reaches
    // its end (never for a looping one, nor after Stop or another Play); it may
    // start the next clip. False (with a warning) for an unknown clip, which
    // leaves the current one playing.
    bool Play(std::string_view name, std::optional<bool> loop = std::nullopt, std::function<void()> onComplete = {});
    // Stops where it is; with rewind, writes the clip's first frame first.
    void Stop(bool rewind = false);
    bool IsPlaying() const { return m_clip != nullptr; }
    // The playing clip's name, or "" when none plays.
    const std::string& Current() const;
    double Time() const { return m_time; }

    void Update(double dt);

private:
    void ApplyAt(double time) const;

    std::shared_ptr<const AnimationSet> m_clips;
    AnimPropertySetter m_setter;
    std::shared_ptr<const AnimationClip> m_clip;
    bool m_loop = false;
    double m_time = 0.0;
    std::function<void()> m_onComplete;
};

}  // namespace engine
