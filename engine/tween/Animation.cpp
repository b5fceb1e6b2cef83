/*
 * Turns JSON text into animation clips, samples their keyframe tracks and plays them through a
 * property setter. Loading runs from the file through clip, track and key parsers, each of which
 * hands its first fault upwards for the caller to prefix with a position; clips enter the set only
 * once the whole text has passed. The set shares immutable clips with its animators, so replacing
 * one never alters a clip in play. An Animator needs Play before Update has any effect, and both
 * write values by sampling every track at the current time.
 */
#include "engine/tween/Animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr char kTag[] = "Animation";
// Slack for rounding in summed times, in seconds like the times themselves. Ten steps of 0.1 add
// up to just under 1.0, and a one-second clip should still end on the tenth.
constexpr double kEps = 1e-9;

// Serves both directions of the name lookup. A new property needs a row here, or it cannot be
// parsed and its name comes out as "?"; the message in ParseTrack spells out the same names.
constexpr std::array<std::pair<AnimProperty, std::string_view>, 7> kPropertyNames = {{
    {AnimProperty::PositionX, "PositionX"},
    {AnimProperty::PositionY, "PositionY"},
    {AnimProperty::Scale, "Scale"},
    {AnimProperty::ScaleX, "ScaleX"},
    {AnimProperty::ScaleY, "ScaleY"},
    {AnimProperty::Rotation, "Rotation"},
    {AnimProperty::Opacity, "Opacity"},
}};

using nlohmann::json;

// Each parser describes the first fault in `error`, naming where it sits.
bool ParseKey(const json& j, double duration, Keyframe& out, std::string& error) {
    // Messages carry no subject because the callers prepend it, giving for example: clip 2 "pulse"
    // track 1 key 3 needs a number "time". Types are tested before each get, which would throw on
    // a mismatch.
    if (!j.is_object()) {
        error = "is not an object";
        return false;
    }
    const auto time = j.find("time");
    const auto value = j.find("value");
    if (time == j.end() || !time->is_number()) {
        error = "needs a number \"time\"";
        return false;
    }
    if (value == j.end() || !value->is_number()) {
        error = "needs a number \"value\"";
        return false;
    }
    out.time = time->get<double>();
    const double v = value->get<double>();
    // Checked while still a double, so the narrowing to float below cannot overflow.
    if (!std::isfinite(out.time) || !std::isfinite(v) || std::abs(v) > 1e9) {
        error = "has a time or value out of range";
        return false;
    }
    out.value = static_cast<float>(v);
    if (out.time < 0.0 || out.time > duration + kEps) {
        error = "time " + std::to_string(out.time) + " lies outside the clip's 0.." + std::to_string(duration);
        return false;
    }
    out.ease = Ease::Linear;
    if (const auto ease = j.find("ease"); ease != j.end()) {
        if (!ease->is_string() || !ParseEase(ease->get<std::string>(), out.ease)) {
            error = "has an unknown \"ease\" " + ease->dump();
            return false;
        }
    }
    return true;
}

bool ParseTrack(const json& j, double duration, AnimTrack& out, std::string& error) {
    if (!j.is_object()) {
        error = "is not an object";
        return false;
    }
    const auto property = j.find("property");
    if (property == j.end() || !property->is_string() ||
        !ParseAnimProperty(property->get<std::string>(), out.property)) {
        error = "needs a \"property\" of PositionX, PositionY, Scale, ScaleX, ScaleY, Rotation or Opacity";
        return false;
    }
    const auto keys = j.find("keys");
    // An empty track is refused because Sample would give 0 for it, which would shrink a Scale
    // track's target to nothing.
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        error = "needs a non-empty \"keys\" array";
        return false;
    }
    out.keys.clear();
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Keyframe key;
        std::string keyError;
        if (!ParseKey((*keys)[i], duration, key, keyError)) {
            error = "key " + std::to_string(i + 1) + " " + keyError;
            return false;
        }
        // Sample's binary search relies on this order. Equal times are allowed and make a jump:
        // with mid-track keys of value 1 and 2 both at 0.5, sampling at 0.5 gives 2.
        if (!out.keys.empty() && key.time < out.keys.back().time) {
            error = "key " + std::to_string(i + 1) + " comes before the key above it";
            return false;
        }
        out.keys.push_back(key);
    }
    return true;
}

bool ParseClip(const json& j, AnimationClip& out, std::string& error) {
    if (!j.is_object()) {
        error = "is not an object";
        return false;
    }
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = "needs a non-empty \"name\"";
        return false;
    }
    out.name = name->get<std::string>();
    const std::string label = "\"" + out.name + "\"";
    const auto duration = j.find("duration");
    // Written as !(x > 0) so that NaN fails too. Update takes a remainder by the duration, which
    // must therefore not be 0.
    if (duration == j.end() || !duration->is_number() || !(duration->get<double>() > 0.0) ||
        !std::isfinite(duration->get<double>())) {
        error = label + " needs a \"duration\" above 0";
        return false;
    }
    out.duration = duration->get<double>();
    out.loop = false;
    if (const auto loop = j.find("loop"); loop != j.end()) {
        if (!loop->is_boolean()) {
            error = label + " has a \"loop\" that is not true or false";
            return false;
        }
        out.loop = loop->get<bool>();
    }
    const auto tracks = j.find("tracks");
    // An empty array is accepted: such a clip writes nothing but still runs for its duration and
    // completes.
    if (tracks == j.end() || !tracks->is_array()) {
        error = label + " needs a \"tracks\" array";
        return false;
    }
    out.tracks.clear();
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        AnimTrack track;
        std::string trackError;
        if (!ParseTrack((*tracks)[i], out.duration, track, trackError)) {
            error = label + " track " + std::to_string(i + 1) + " " + trackError;
            return false;
        }
        out.tracks.push_back(std::move(track));
    }
    return true;
}

}  // namespace

// Leaves `out` untouched when no name matches; the comparison is case-sensitive.
bool ParseAnimProperty(std::string_view name, AnimProperty& out) {
    for (const auto& [property, text] : kPropertyNames) {
        if (text == name) {
            out = property;
            return true;
        }
    }
    return false;
}

std::string_view AnimPropertyName(AnimProperty property) {
    for (const auto& [p, text] : kPropertyNames) {
        if (p == property) return text;
    }
    return "?";
}

float AnimTrack::Sample(double time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // For a time strictly between the first and last key, this finds the first key later than it,
    // so both `next` and the key before it exist.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](double t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const double span = b.time - a.time;
    const float u = span > 0.0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    // The earlier key's ease shapes the segment, so the last key's ease has no effect. With linear
    // easing, keys of value 1 at 0 and 3 at 1 give 1 + 2 * 0.25 = 1.5 at time 0.25.
    return a.value + (b.value - a.value) * ApplyEase(a.ease, u);
}

bool AnimationSet::LoadJson(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    // The final false turns parse exceptions off; bad text yields a discarded value instead.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        LogError(kTag, source + ": not valid JSON; no clips loaded");
        return false;
    }
    const auto clips = root.is_object() ? root.find("clips") : root.end();
    if (!root.is_object() || clips == root.end() || !clips->is_array()) {
        LogError(kTag, source + ": needs an object with a \"clips\" array; no clips loaded");
        return false;
    }
    // Clips gather here first, so a fault in a late one leaves the set as it was.
    std::vector<AnimationClip> loaded;
    for (std::size_t i = 0; i < clips->size(); ++i) {
        AnimationClip clip;
        std::string error;
        if (!ParseClip((*clips)[i], clip, error)) {
            LogError(kTag, source + ": clip " + std::to_string(i + 1) + " " + error + "; no clips loaded");
            return false;
        }
        // Only names within this text clash; a name already in the set is replaced by Add.
        const bool duplicate = std::any_of(loaded.begin(), loaded.end(),
                                           [&clip](const AnimationClip& c) { return c.name == clip.name; });
        if (duplicate) {
            LogError(kTag, source + ": clip \"" + clip.name + "\" appears twice; no clips loaded");
            return false;
        }
        loaded.push_back(std::move(clip));
    }
    for (AnimationClip& clip : loaded) Add(std::move(clip));
    LogInfo(kTag, source + ": loaded " + std::to_string(loaded.size()) + " clip(s)");
    return true;
}

bool AnimationSet::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError(kTag, file.string() + ": cannot be read; no clips loaded");
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves an empty string, which LoadJson then reports as
    // invalid JSON.
    text << in.rdbuf();
    return LoadJson(text.str(), file.string());
}

// Nothing is validated here, so a clip built in code must itself keep the parsers' rules, above
// all a duration above 0 and keys in ascending time.
void AnimationSet::Add(AnimationClip clip) {
    auto shared = std::make_shared<const AnimationClip>(std::move(clip));
    for (auto& existing : m_clips) {
        if (existing->name == shared->name) {
            // Animators playing the old clip keep their own reference to it.
            existing = std::move(shared);
            return;
        }
    }
    m_clips.push_back(std::move(shared));
}

std::shared_ptr<const AnimationClip> AnimationSet::Find(std::string_view name) const {
    for (const auto& clip : m_clips) {
        if (clip->name == name) return clip;
    }
    return nullptr;
}

Animator::Animator(std::shared_ptr<const AnimationSet> clips, AnimPropertySetter setter)
    : m_clips(std::move(clips)), m_setter(std::move(setter)) {}

bool Animator::Play(std::string_view name, std::optional<bool> loop, std::function<void()> onComplete) {
    // The lookup comes before any member changes, so a failed Play disturbs nothing. A null set
    // counts as having no clips.
    auto clip = m_clips ? m_clips->Find(name) : nullptr;
    if (!clip) {
        LogWarning(kTag, "no clip named \"" + std::string(name) + "\"");
        return false;
    }
    m_clip = std::move(clip);
    m_loop = loop.value_or(m_clip->loop);
    m_time = 0.0;
    // Replaces the previous clip's callback without running it. All state is in place before the
    // first frame is written, so a setter that calls Play itself is not overwritten afterwards.
    m_onComplete = std::move(onComplete);
    ApplyAt(0.0);
    return true;
}

void Animator::Stop(bool rewind) {
    // Has to come before the reset, since ApplyAt reads m_clip.
    if (rewind && m_clip) ApplyAt(0.0);
    m_clip.reset();
    m_onComplete = nullptr;
    m_time = 0.0;
}

// The reference points into the clip, or to a static empty string, so it should not be held across
// a call that may release the clip.
const std::string& Animator::Current() const {
    static const std::string none;
    return m_clip ? m_clip->name : none;
}

void Animator::Update(double dt) {
    if (!m_clip) return;
    // A negative step counts as 0, so time never runs backwards.
    m_time += std::max(0.0, dt);
    const double duration = m_clip->duration;
    if (m_loop) {
        // The remainder keeps the overshoot: at 0.85 of a 0.9 clip, a step of 0.1 lands on 0.05.
        // Steps longer than several rounds work as well.
        m_time = std::fmod(m_time, duration);
        ApplyAt(m_time);
        return;
    }
    if (m_time + kEps < duration) {
        ApplyAt(m_time);
        return;
    }
    // The overshoot is dropped so the last write is exactly the end frame. Time() keeps this value
    // until the next Play or Stop.
    m_time = duration;
    ApplyAt(duration);
    // Cleared before the call so the callback can start the next clip.
    auto done = std::move(m_onComplete);
    m_onComplete = nullptr;
    m_clip.reset();
    // Runs last, so nothing here touches the state of a clip the callback has just started.
    if (done) done();
}

// With a setter present, m_clip must not be null; callers see to that. Tracks are written in their
// stored order, so of two tracks on one property the later wins.
void Animator::ApplyAt(double time) const {
    if (!m_setter) return;
    // A local reference: the setter might start another clip while we write this one.
    const std::shared_ptr<const AnimationClip> clip = m_clip;
    for (const AnimTrack& track : clip->tracks) m_setter(track.property, track.Sample(time));
}

}  // namespace engine
