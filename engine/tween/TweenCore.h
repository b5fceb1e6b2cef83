#pragma once

// The machinery behind Tween and TweenManager; not for use elsewhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

enum class TweenState {
    Idle,      // being built
    Held,      // handed to a manager that holds endless loops back (reduced motion)
    Running,   // started (a child: its sequence started)
    Finished,  // reached its end or was completed
    Killed,
    Dropped,   // its guard expired
};

enum class TweenKind { Value, Sequence, Callback };

// Reads and writes the driven value of a value or path tween.
class ValueDriver {
public:
    virtual ~ValueDriver() = default;
    // Reads the start value from the getter and works out both ends.
    virtual void Capture(bool relative) = 0;
    // Writes the value at eased progress `eased` (0 start, 1 end; may overshoot).
    virtual void Apply(float eased) = 0;
};

struct TweenSettings {
    double delay = 0.0;
    double duration = 0.0;
    Ease ease = Ease::Linear;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool ignoreTimeScale = false;
    bool jumpUnderReducedMotion = false;
    const void* jumpTarget = nullptr;  // tweens of one target in a sequence jump together
    std::string id;
    std::weak_ptr<const void> guard;
    bool hasGuard = false;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

class TweenCore;

struct SequenceEntry {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;
};

class TweenCore {
public:
    TweenCore(TweenKind kind, std::unique_ptr<ValueDriver> driver, std::function<void()> action = {});

    TweenKind Kind() const { return m_kind; }
    TweenSettings& Settings() { return m_settings; }
    const TweenSettings& Settings() const { return m_settings; }
    TweenState State() const { return m_state; }
    bool Running() const { return m_state == TweenState::Running; }
    bool Owned() const { return m_owned; }
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    double Elapsed() const { return m_elapsed; }
    // False once its own guard or that of a sequence holding it expired.
    bool GuardsAlive() const;

    // --- Sequence content, while idle ---
    void AddEntry(double start, std::shared_ptr<TweenCore> tween);
    void AddInterval(double seconds);
    double LastStart() const { return m_lastStart; }
    // True when `other` is this tween or nested anywhere in it.
    bool Contains(const TweenCore* other) const;

    // One loop without the delay.
    double Length() const;

    // --- Running ---
    // Marks this tween (and a sequence's content) running; `parent` drives it. Under
    // reduced motion the tweens set to jump hold their end value instead of moving.
    void Begin(TweenCore* parent, bool reducedMotion = false);
    // Moves forward to `elapsed` seconds since the start (delay included),
    // writing values and running callbacks on the way.
    void AdvanceTo(double elapsed);
    // Jumps to the end: the rest of the current loop of a sequence plays out with
    // its callbacks, then OnUpdate, OnComplete and OnKill run once.
    void CompleteNow();
    // Stops where it is; only OnKill runs.
    void Kill();
    // Holds back a tween: a running one first puts its values back where it began. It
    // can be begun again later, as if it had just been started. No callback runs.
    void Hold();

private:
    struct Progress {
        float value = 0.0f;
        bool done = false;
    };

    double Total() const;
    float FinalProgress() const;
    Progress ValueProgressAt(double t) const;
    // False once this tween or anything holding it stopped, or a guard expired.
    bool Live();
    bool Halted() { return m_state != TweenState::Running || !Live(); }
    void Fire(const std::function<void()>& fn);
    void ApplyProgress(float progress);
    void StartIfDue();
    void Finish();
    void NotifyKill();
    // Links each jumping tween to the last one of its run on the same target.
    void PlanJumps();

    // Sequences.
    bool RenderSequence(double t);
    void DrivePass(double to);
    void DriveForward(double from, double to);
    void SeekContent(double passTime);
    void Seek(double elapsed);
    void Rewind();
    void ResetToIdle();
    bool PassForward(long long pass) const;

    TweenKind m_kind;
    TweenSettings m_settings;
    std::unique_ptr<ValueDriver> m_driver;
    std::function<void()> m_action;

    std::vector<SequenceEntry> m_entries;  // ordered by start, then by insertion
    std::vector<double> m_boundaries;      // child start/end times, for stepping in order
    double m_length = 0.0;
    double m_lastStart = 0.0;

    TweenCore* m_parent = nullptr;  // the sequence driving this one; it outlives every call through here
    bool m_jump = false;              // holds its end value: reduced motion was on when it began
    TweenCore* m_jumpTo = nullptr;    // the later tween of its run whose end it holds (same owner)
    TweenState m_state = TweenState::Idle;
    bool m_owned = false;
    bool m_paused = false;
    bool m_captured = false;
    bool m_killNotified = false;
    bool m_completing = false;  // Complete called again from its own callbacks does nothing
    double m_elapsed = 0.0;
    long long m_pass = 0;
    double m_passTime = 0.0;
};

}  // namespace engine::detail
