#include "engine/tween/Routines.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Frame times summed in floating point land a hair short of round numbers.
constexpr double kEps = 1e-9;

}  // namespace

Routines::~Routines() = default;

RoutineId Routines::Add(std::unique_ptr<Routine> routine) {
    routine->id = m_nextId++;
    const RoutineId id = routine->id;
    m_routines.push_back(std::move(routine));
    return id;
}

RoutineId Routines::After(double seconds, std::function<void()> fn) {
    auto r = std::make_unique<Routine>();
    r->kind = Kind::After;
    r->interval = std::max(0.0, seconds);
    r->once = std::move(fn);
    return Add(std::move(r));
}

RoutineId Routines::Every(double intervalSeconds, std::function<bool()> fn) {
    auto r = std::make_unique<Routine>();
    r->kind = Kind::Every;
    r->interval = std::max(0.0, intervalSeconds);
    r->repeat = std::move(fn);
    return Add(std::move(r));
}

RoutineId Routines::EachFrame(std::function<bool(double dt)> fn) {
    auto r = std::make_unique<Routine>();
    r->kind = Kind::EachFrame;
    r->frame = std::move(fn);
    return Add(std::move(r));
}

bool Routines::Cancel(RoutineId id) {
    for (const auto& r : m_routines) {
        if (r->id == id && !r->cancelled) {
            // Only marked: the routine may be the one running right now.
            r->cancelled = true;
            Prune();
            return true;
        }
    }
    return false;
}

void Routines::CancelAll() {
    for (const auto& r : m_routines) r->cancelled = true;
    Prune();
}

bool Routines::IsRunning(RoutineId id) const {
    return std::any_of(m_routines.begin(), m_routines.end(),
                       [id](const auto& r) { return r->id == id && !r->cancelled; });
}

std::size_t Routines::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_routines.begin(), m_routines.end(), [](const auto& r) { return !r->cancelled; }));
}

void Routines::Update(double dt) {
    if (m_updating) {
        LogWarning("Routines", "Update called from inside a routine; ignored");
        return;
    }
    dt = std::max(0.0, dt);
    m_updating = true;
    // Routines added by callbacks sit past `count` and wait for the next frame.
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine* r = m_routines[i].get();
        if (r->cancelled) continue;
        if (!Step(*r, dt)) r->cancelled = true;
    }
    m_updating = false;
    Prune();
}

bool Routines::Step(Routine& r, double dt) {
    switch (r.kind) {
        case Kind::After:
            r.elapsed += dt;
            if (r.elapsed + kEps < r.interval) return true;
            // Marked first, so cancelling itself from inside is a harmless no-op.
            r.cancelled = true;
            if (r.once) r.once();
            return false;
        case Kind::Every:
            r.elapsed += dt;
            if (r.interval <= 0.0) return r.repeat && r.repeat() && !r.cancelled;
            while (r.elapsed + kEps >= r.interval) {
                r.elapsed -= r.interval;
                if (!r.repeat || !r.repeat()) return false;
                if (r.cancelled) return false;
            }
            return true;
        case Kind::EachFrame:
            return r.frame && !r.frame(dt) && !r.cancelled;
    }
    return false;
}

void Routines::Prune() {
    // While Update runs, entries are only marked; they go once the loop is done.
    if (m_updating) return;
    std::erase_if(m_routines, [](const auto& r) { return r->cancelled; });
}

}  // namespace engine
