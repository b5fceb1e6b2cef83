#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/tween/CatmullRom.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class TweenCore;
}

enum class LoopType {
    Restart,  // every loop plays from the start again
    Yoyo,     // every other loop plays backwards
};

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// A tween being put together: a value driven through a getter/setter pair, a path,
// or a sequence of other tweens. Build it with the factories and the chained
// setters, then hand it to TweenManager::Start (or to a sequence). Copies share the
// same tween. Once it is started or placed in a sequence its settings are fixed:
// further setter calls are ignored with a warning, so configure a tween fully
// before appending it.
//
// Value tweens read their start value from the getter when they start, that is
// after their delay (inside a sequence: when the sequence reaches them), and write
// through the setter on every step. A delayed From tween therefore shows the
// current value until its delay ends.
//
// Callbacks: OnStart runs once when the delay has passed; OnUpdate after every step
// that wrote values; OnComplete once at the natural end or on Complete; OnKill once
// whenever a started tween leaves its manager, completed or killed (for tweens in a
// sequence, when the sequence leaves). When the guard expires the tween is dropped
// silently: no value is written and no callback runs from then on.
class Tween {
public:
    // From the getter's value to `end`.
    static Tween To(Getter<float> get, Setter<float> set, float end, double seconds);
    static Tween To(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, double seconds);
    static Tween To(Getter<Color> get, Setter<Color> set, Color end, double seconds);
    // From `from` back to the getter's value (the value is set to `from` when it starts).
    static Tween From(Getter<float> get, Setter<float> set, float from, double seconds);
    static Tween From(Getter<Vec2> get, Setter<Vec2> set, Vec2 from, double seconds);
    static Tween From(Getter<Color> get, Setter<Color> set, Color from, double seconds);
    // Along a smooth curve from the getter's value through every point in turn.
    static Tween Path(Getter<Vec2> get, Setter<Vec2> set, std::vector<Vec2> points, double seconds,
                      PathCurve curve = PathCurve::Centripetal);
    // An empty sequence; fill it with Append, Join, Insert and friends.
    static Tween Sequence();

    // Copies share the tween. Copy only, no move: a moved-from Tween would be empty.
    Tween(const Tween&) = default;
    Tween& operator=(const Tween&) = default;
    ~Tween() = default;

    Tween& SetDelay(double seconds);
    // Default Linear. Ignored on sequences, whose children ease themselves.
    Tween& SetEase(Ease ease);
    // `count` plays in all (1 = once); -1 loops until killed. A tween inside a
    // sequence cannot loop forever and plays once instead. A sequence playing a
    // Yoyo leg backwards writes its values but runs no callbacks.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value (From: the from value; Path: every point) is an offset from
    // the start value.
    Tween& SetRelative(bool relative = true);
    // A name to kill, complete or pause tweens by; several may share one.
    Tween& SetId(std::string id);
    // Typically the owner's life token: once it expires the tween drops silently.
    Tween& SetGuard(std::weak_ptr<const void> guard);
    // Runs at real speed whatever the manager's time scale.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // For movement that reduced motion leaves out (a pop, a zoom): started while the
    // manager is in reduced motion, the tween does not travel. From its first step it
    // holds the value it ends on, for its whole duration, so its callbacks and what
    // follows it keep their times. Inside a sequence, tweens of the same `target` that
    // follow one another (a pause under a quarter second between them at most) hold
    // the value the last of them ends on. Set it on value tweens; nullptr: no target.
    Tween& SetJumpUnderReducedMotion(const void* target = nullptr);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    // --- Sequences only (a warning and no effect on other tweens) ---
    // At the current end of the sequence.
    Tween& Append(const Tween& tween);
    // At the same time as the tween appended, joined or inserted last.
    Tween& Join(const Tween& tween);
    // At a fixed time from the sequence start.
    Tween& Insert(double atSeconds, const Tween& tween);
    // Waits before whatever is appended next.
    Tween& AppendInterval(double seconds);
    Tween& AppendCallback(std::function<void()> fn);
    Tween& InsertCallback(double atSeconds, std::function<void()> fn);

    // One loop without the delay; for a sequence, the length of its content.
    double Duration() const;
    const std::string& Id() const;

private:
    explicit Tween(std::shared_ptr<detail::TweenCore> core);
    bool Editable(const char* what) const;
    bool EditableSequence(const char* what) const;
    bool Adoptable(const Tween& child) const;

    friend class TweenManager;
    std::shared_ptr<detail::TweenCore> m_core;
};

// Refers to a started tween without keeping it alive, so it stays safe to hold
// after the tween ended; every manager call with a stale or empty handle is a no-op.
class TweenHandle {
public:
    TweenHandle() = default;

private:
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}

    friend class TweenManager;
    std::weak_ptr<detail::TweenCore> m_core;
};

}  // namespace engine
