#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// 0 is never a routine.
using RoutineId = std::uint64_t;

// Timed routines owned by one screen object and ended with it: destroying the
// Routines cancels everything still pending, so no callback outlives its owner.
// Starting or cancelling routines from inside a callback is safe; a routine started
// during Update first runs (and starts counting time) on the next Update. The owner
// must not be deleted from inside one of its own routines (defer deletion instead).
class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    // Runs fn once, on the first Update at which `seconds` have passed.
    RoutineId After(double seconds, std::function<void()> fn);
    // Runs fn every `intervalSeconds` while it returns true. A long frame catches
    // up with one call per interval it spanned; an interval of 0 or less means
    // once per Update.
    RoutineId Every(double intervalSeconds, std::function<bool()> fn);
    // Runs fn(dt) on every Update until it returns true (done).
    RoutineId EachFrame(std::function<bool(double dt)> fn);

    // False if the routine already ended or never existed.
    bool Cancel(RoutineId id);
    void CancelAll();
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;

    void Update(double dt);

private:
    enum class Kind { After, Every, EachFrame };
    struct Routine {
        RoutineId id = 0;
        Kind kind = Kind::After;
        double interval = 0.0;
        double elapsed = 0.0;
        bool cancelled = false;
        std::function<void()> once;
        std::function<bool()> repeat;
        std::function<bool(double)> frame;
    };

    RoutineId Add(std::unique_ptr<Routine> routine);
    // Runs one routine for this frame; false when it has ended.
    bool Step(Routine& routine, double dt);
    void Prune();

    // Pointers stay put while callbacks add routines during Update.
    std::vector<std::unique_ptr<Routine>> m_routines;
    RoutineId m_nextId = 1;
    bool m_updating = false;
};

}  // namespace engine
