#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// Owns the running tweens and moves them on each frame. Typically one per scene.
//
// A tween started during Update first moves on the next Update. Starting, killing
// or completing tweens from inside any tween callback is safe. Ids reach only
// tweens started here, not the ones inside a sequence. Destroying the manager
// drops its tweens without running callbacks; it must not be destroyed from
// inside one of its own callbacks.
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // Starts a built tween; an empty handle (and a warning) if it already started
    // or sits in a sequence.
    TweenHandle Start(const Tween& tween);
    void Update(double dt);

    // Scales dt for every tween not set to ignore it (0 freezes them); never below 0.
    void SetTimeScale(float scale);
    float TimeScale() const { return m_timeScale; }
    // Freezes every tween, those ignoring the time scale too.
    void SetPaused(bool paused) { m_paused = paused; }
    bool Paused() const { return m_paused; }

    // Reduced motion, for players who find movement hard: a tween that loops for ever
    // is held back instead of starting (its target keeps its value), and those running
    // stop, their values put back where their loop began. Switching it off starts every
    // held loop whose guard is still alive, so the screen on view moves again at once.
    // A held loop is not active; Kill, Pause and Play reach it by handle or id.
    void SetReducedMotion(bool on);
    bool ReducedMotion() const { return m_reducedMotion; }
    // Running tweens that loop for ever.
    std::size_t EndlessCount() const;
    // Endless loops held back by reduced motion.
    std::size_t HeldCount() const { return m_held.size(); }

    // Started and not yet ended (a paused tween is still active).
    bool IsActive(const TweenHandle& handle) const;
    bool IsActive(std::string_view id) const;
    // complete = true jumps to the end first (see Complete).
    void Kill(const TweenHandle& handle, bool complete = false);
    // Returns how many tweens it ended.
    int Kill(std::string_view id, bool complete = false);
    void KillAll(bool complete = false);
    // Jumps to the end: values land on their end, a sequence's remaining callbacks
    // of its current loop run, then OnComplete and OnKill run once.
    void Complete(const TweenHandle& handle) { Kill(handle, true); }
    int Complete(std::string_view id) { return Kill(id, true); }

    void Pause(const TweenHandle& handle);
    void Play(const TweenHandle& handle);
    void Pause(std::string_view id);
    void Play(std::string_view id);

    std::size_t ActiveCount() const;

private:
    void End(detail::TweenCore& core, bool complete);
    void Hold(const std::shared_ptr<detail::TweenCore>& core);
    void Prune();

    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
    std::vector<std::shared_ptr<detail::TweenCore>> m_held;      // endless loops waiting for motion
    std::vector<std::shared_ptr<detail::TweenCore>> m_stepping;  // this frame's tweens, while Update runs
    float m_timeScale = 1.0f;
    bool m_paused = false;
    bool m_updating = false;
    bool m_reducedMotion = false;
};

}  // namespace engine
