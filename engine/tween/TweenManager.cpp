/*
 * Starts, steps, holds back and ends tweens, working on shared TweenCore objects. A started core
 * goes into m_tweens, or into m_held when it loops endlessly under reduced motion, and
 * SetReducedMotion moves such loops between the two lists. Update steps a copy of m_tweens, since
 * callbacks may change that list at any moment. Ending or holding a core changes its state but
 * leaves it in m_tweens; Prune then takes out whatever no longer runs, so it has to follow those
 * steps.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenCore;
using detail::TweenState;

namespace {

// A guard can expire between two steps while the state still says Running, so both are tested.
bool Active(const TweenCore& core) { return core.Running() && core.GuardsAlive(); }
bool Endless(const TweenCore& core) { return core.Settings().loops < 0; }

}  // namespace

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Start(const Tween& tween) {
    const std::shared_ptr<TweenCore>& core = tween.m_core;
    if (core->State() != TweenState::Idle || core->Owned()) {
        LogWarning("Tween", "Start ignored: the tween already started or sits in a sequence");
        return {};
    }
    // A held loop gets a working handle too, so the caller can pause or kill it before it has ever
    // moved.
    if (m_reducedMotion && Endless(*core)) {
        Hold(core);
        return TweenHandle(core);
    }
    core->Begin(nullptr, m_reducedMotion);
    m_tweens.push_back(core);
    return TweenHandle(core);
}

void TweenManager::Update(double dt) {
    // A nested call would overwrite m_stepping while the outer loop is still walking it.
    if (m_updating) {
        LogWarning("Tween", "Update called from inside a tween callback; ignored");
        return;
    }
    if (m_paused) return;
    // Time never runs backwards: a dt of -0.1 counts as 0.
    dt = std::max(0.0, dt);
    m_updating = true;
    // Stepping a copy keeps the loop valid while callbacks start and kill tweens,
    // and leaves tweens started now for the next frame.
    m_stepping = m_tweens;
    for (const std::shared_ptr<TweenCore>& core : m_stepping) {
        // A callback earlier in this pass may have killed or paused this tween, so both are tested
        // right before its step.
        if (!core->Running() || core->Paused()) continue;
        // With dt 0.1 and a time scale of 0.5 a tween moves on by 0.05, or by the full 0.1 if it
        // ignores the scale.
        const double step = core->Settings().ignoreTimeScale ? dt : dt * m_timeScale;
        core->AdvanceTo(core->Elapsed() + step);
    }
    // Released before Prune, or these references would keep ended tweens alive until the next
    // Update.
    m_stepping.clear();
    m_updating = false;
    Prune();
}

// Switching on picks out only endless loops; finite tweens already under way are left to play on
// as they began.
void TweenManager::SetReducedMotion(bool on) {
    m_reducedMotion = on;
    if (on) {
        std::vector<std::shared_ptr<TweenCore>> targets;
        for (const auto& core : m_tweens)
            if (Active(*core) && Endless(*core)) targets.push_back(core);
        for (const auto& core : targets) Hold(core);
        Prune();
        return;
    }
    // Begun in the order they were held, so loops on the same value end up as they
    // would have without the pause.
    std::vector<std::shared_ptr<TweenCore>> held;
    // Emptying m_held first keeps a restarted loop from sitting in both lists. Loops with an
    // expired guard are skipped and released along with this local list.
    held.swap(m_held);
    for (const auto& core : held) {
        if (!core->GuardsAlive()) continue;
        core->Begin(nullptr);
        m_tweens.push_back(core);
    }
}

void TweenManager::Hold(const std::shared_ptr<TweenCore>& core) {
    core->Hold();
    m_held.push_back(core);
}

std::size_t TweenManager::EndlessCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& core) { return Active(*core) && Endless(*core); }));
}

void TweenManager::SetTimeScale(float scale) { m_timeScale = std::max(0.0f, scale); }

bool TweenManager::IsActive(const TweenHandle& handle) const {
    const auto core = handle.m_core.lock();
    return core && Active(*core);
}

bool TweenManager::IsActive(std::string_view id) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [id](const auto& core) { return Active(*core) && core->Settings().id == id; });
}

void TweenManager::End(TweenCore& core, bool complete) {
    if (complete) core.CompleteNow();
    else core.Kill();
}

void TweenManager::Kill(const TweenHandle& handle, bool complete) {
    // The locked pointer keeps the core alive while its callbacks run and Prune drops it from the
    // list.
    if (const auto core = handle.m_core.lock()) {
        std::erase(m_held, core);
        End(*core, complete);
        Prune();
    }
}

int TweenManager::Kill(std::string_view id, bool complete) {
    // Callbacks may start or kill tweens, so pick the targets before ending any.
    std::vector<std::shared_ptr<TweenCore>> targets;
    for (const auto& core : m_tweens) {
        if (core->Running() && core->Settings().id == id) targets.push_back(core);
    }
    std::erase_if(m_held, [id](const auto& core) { return core->Settings().id == id; });
    int ended = 0;
    for (const auto& core : targets) {
        // A callback of an earlier target may have ended this one already; it is then left out of
        // the count.
        if (!core->Running()) continue;
        End(*core, complete);
        ++ended;
    }
    Prune();
    return ended;
}

void TweenManager::KillAll(bool complete) {
    m_held.clear();
    // Tweens that callbacks start during the loop are not in this copy, so they are not ended with
    // the rest.
    const std::vector<std::shared_ptr<TweenCore>> targets = m_tweens;
    for (const auto& core : targets) End(*core, complete);
    Prune();
}

void TweenManager::Pause(const TweenHandle& handle) {
    if (const auto core = handle.m_core.lock()) core->SetPaused(true);
}

void TweenManager::Play(const TweenHandle& handle) {
    if (const auto core = handle.m_core.lock()) core->SetPaused(false);
}

void TweenManager::Pause(std::string_view id) {
    for (const auto* list : {&m_tweens, &m_held})
        for (const auto& core : *list)
            if (core->Settings().id == id) core->SetPaused(true);
}

void TweenManager::Play(std::string_view id) {
    for (const auto* list : {&m_tweens, &m_held})
        for (const auto& core : *list)
            if (core->Settings().id == id) core->SetPaused(false);
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& core) { return Active(*core); }));
}

void TweenManager::Prune() {
    std::erase_if(m_tweens, [](const auto& core) { return !core->Running(); });
    // A held loop whose owner is gone will never be wanted again.
    std::erase_if(m_held, [](const auto& core) { return !core->GuardsAlive(); });
}

}  // namespace engine
