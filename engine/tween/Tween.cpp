/*
 * Plays values, callbacks and nested sequences along a timeline. The Tween handle builds a
 * TweenCore and edits its settings while it is idle and unowned; a ValueDriver reads the start
 * value and writes the blended one. Begin prepares a whole tree, then AdvanceTo takes the time
 * since the core's own start, captures once the delay is over, writes, and finishes. A sequence
 * drives its children forward through AdvanceTo, but runs backwards or snaps back through Seek,
 * which fires no callbacks. User callbacks can stop a tween in mid-step, so Halted is asked again
 * between steps.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace detail {
namespace {

// Float sums of frame times land a hair short of round numbers (ten steps of 0.1 make
// 0.9999999999999999); without this slack a tween would end one frame late.
constexpr double kEps = 1e-9;

float Offset(float a, float b) { return a + b; }
Vec2 Offset(Vec2 a, Vec2 b) { return a + b; }
// Channels are added without clamping, so a relative colour target can lie outside the usual
// range.
Color Offset(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Blends between two values that are fixed only when Capture runs, not when the tween is built, so
// a tween starts from wherever the ones before it left the value.
template <class T>
class LerpDriver final : public ValueDriver {
public:
    LerpDriver(Getter<T> get, Setter<T> set, T target, bool isFrom)
        : m_get(std::move(get)), m_set(std::move(set)), m_target(target), m_isFrom(isFrom) {}

    // A From tween swaps the ends: the current value becomes the goal. With a current value of 10
    // and a relative target of 5, To runs from 10 to 15 and From runs from 15 to 10. Without a
    // getter the current value is T{}.
    void Capture(bool relative) override {
        const T current = m_get ? m_get() : T{};
        const T target = relative ? Offset(current, m_target) : m_target;
        m_start = m_isFrom ? target : current;
        m_end = m_isFrom ? current : target;
    }

    void Apply(float eased) override {
        if (m_set) m_set(Lerp(m_start, m_end, eased));
    }

private:
    Getter<T> m_get;
    Setter<T> m_set;
    // An absolute value or an offset from the current one; which of the two is known only from the
    // flag passed to Capture.
    T m_target;
    bool m_isFrom;
    T m_start{};
    T m_end{};
};

// Moves a point along a curve that begins at the position read in Capture. The given points are
// kept and copied there, not moved out, so a second Capture can build the path again.
class PathDriver final : public ValueDriver {
public:
    PathDriver(Getter<Vec2> get, Setter<Vec2> set, std::vector<Vec2> points, PathCurve curve)
        : m_get(std::move(get)), m_set(std::move(set)), m_points(std::move(points)), m_curve(curve) {}

    void Capture(bool relative) override {
        const Vec2 start = m_get ? m_get() : Vec2{};
        std::vector<Vec2> all;
        all.reserve(m_points.size() + 1);
        all.push_back(start);
        // Relative points are offsets from the start, not from the point before: start (10, 0)
        // with (5, 0) and (5, 5) passes through (15, 0) and (15, 5).
        for (Vec2 p : m_points) all.push_back(relative ? start + p : p);
        m_path = CatmullRomPath(std::move(all), m_curve);
    }

    // Overshooting eases would leave the curve; the path holds at its ends instead.
    void Apply(float eased) override {
        if (m_set) m_set(m_path.At(eased));
    }

private:
    Getter<Vec2> m_get;
    Setter<Vec2> m_set;
    std::vector<Vec2> m_points;
    PathCurve m_curve;
    CatmullRomPath m_path;
};

}  // namespace

TweenCore::TweenCore(TweenKind kind, std::unique_ptr<ValueDriver> driver, std::function<void()> action)
    : m_kind(kind), m_driver(std::move(driver)), m_action(std::move(action)) {}

// Keeps m_entries sorted by start time, which DriveForward relies on when it stops at the first
// child that is still ahead.
void TweenCore::AddEntry(double start, std::shared_ptr<TweenCore> tween) {
    start = std::max(0.0, start);
    if (tween->m_settings.loops < 0) {
        LogWarning("Tween", "a tween inside a sequence cannot loop forever; it plays once");
        tween->m_settings.loops = 1;
    }
    // From here on Editable refuses changes to the child, so the Total added to the length below
    // stays right.
    tween->m_owned = true;
    m_length = std::max(m_length, start + tween->Total());
    // Callbacks do not move this mark, so a Join after an AppendCallback still lines up with the
    // last real tween.
    if (tween->m_kind != TweenKind::Callback) m_lastStart = start;
    // upper_bound places a new entry behind those with the same start, so children due at the same
    // moment run in the order they were added.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), start,
                                     [](double s, const SequenceEntry& e) { return s < e.start; });
    m_entries.insert(at, SequenceEntry{start, std::move(tween)});
}

// Adds no entry, only moves the end: the next Append starts later, and an interval at the very end
// is waited out before the sequence finishes.
void TweenCore::AddInterval(double seconds) { m_length += std::max(0.0, seconds); }

bool TweenCore::Contains(const TweenCore* other) const {
    if (other == this) return true;
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [other](const SequenceEntry& e) { return e.tween->Contains(other); });
}

// The length of one pass, without delay or loops.
double TweenCore::Length() const {
    switch (m_kind) {
        case TweenKind::Value: return m_settings.duration;
        case TweenKind::Sequence: return m_length;
        case TweenKind::Callback: return 0.0;
    }
    return 0.0;
}

// The delay counts once, not per loop: delay 0.5, length 2 and 3 loops give 6.5. An endless loop
// counts as a single pass.
double TweenCore::Total() const { return m_settings.delay + Length() * std::max(1, m_settings.loops); }

// A yoyo with an even number of loops finishes on a backward pass, so 2 loops end at 0 and 3 loops
// end at 1.
float TweenCore::FinalProgress() const {
    const bool endsBackwards = m_settings.loopType == LoopType::Yoyo && m_settings.loops > 0 && m_settings.loops % 2 == 0;
    return endsBackwards ? 0.0f : 1.0f;
}

bool TweenCore::PassForward(long long pass) const {
    return m_settings.loopType == LoopType::Restart || pass % 2 == 0;
}

// Takes the time after the delay and gives the progress before easing. For a yoyo of duration 2 at
// t = 2.5, pass is 1 and q is 0.25; odd passes run backwards, so the value is 0.75.
TweenCore::Progress TweenCore::ValueProgressAt(double t) const {
    const double d = m_settings.duration;
    const int loops = m_settings.loops;
    if (d <= kEps) return {FinalProgress(), true};
    // Must come before the floor: at exactly d * loops the division would name a pass after the
    // last one, and a Restart tween would show its start value.
    if (loops > 0 && t + kEps >= d * loops) return {FinalProgress(), true};
    const auto pass = static_cast<long long>(std::floor(t / d));
    const float q = std::clamp(static_cast<float>((t - static_cast<double>(pass) * d) / d), 0.0f, 1.0f);
    return {PassForward(pass) ? q : 1.0f - q, false};
}

// Asks only about guards and changes nothing, unlike Live. NotifyKill needs this, since by then
// the tween has already left the Running state.
bool TweenCore::GuardsAlive() const {
    for (const TweenCore* c = this; c; c = c->m_parent) {
        if (c->m_settings.hasGuard && c->m_settings.guard.expired()) return false;
    }
    return true;
}

// Tells whether this core may still write. An expired guard marks the core that holds it as
// Dropped, and an ancestor that is not Running stops everything below it. The core's own state is
// not tested, so under a running sequence Seek can still write a child that has finished.
bool TweenCore::Live() {
    for (TweenCore* c = this; c; c = c->m_parent) {
        if (c->m_settings.hasGuard && c->m_settings.guard.expired()) {
            if (c->m_state == TweenState::Running) c->m_state = TweenState::Dropped;
            return false;
        }
        if (c != this && c->m_state != TweenState::Running) return false;
    }
    return true;
}

void TweenCore::Fire(const std::function<void()>& fn) {
    // Settings are fixed once running, so the function object outlives its own call.
    if (fn) fn();
}

void TweenCore::ApplyProgress(float progress) {
    // Checked right before writing: an earlier callback this frame may have deleted the owner.
    if (!m_driver || !Live()) return;
    if (m_jump) {
        // No travel: the value stands where it ends from the first step on. A tween
        // that a later one on the same target carries on from holds where that one
        // ends, so a pop (0 -> 1.05 -> 1) shows its final size at once.
        if (m_jumpTo && m_jumpTo->GuardsAlive()) {
            TweenCore& last = *m_jumpTo;
            // PlanJumps links only tweens that are not relative, hence false. This capture is
            // provisional: when the later tween becomes due, its own StartIfDue captures again.
            last.m_driver->Capture(false);
            last.m_driver->Apply(ApplyEase(last.m_settings.ease, last.FinalProgress()));
            return;
        }
        progress = FinalProgress();
    }
    m_driver->Apply(ApplyEase(m_settings.ease, progress));
}

// Arms this core and, for a sequence, all its children with this one as parent; guards and stops
// reach them through that link. Loop counts are put in order here because the later code divides
// time into passes with them.
void TweenCore::Begin(TweenCore* parent, bool reducedMotion) {
    m_parent = parent;
    m_state = TweenState::Running;
    m_jump = reducedMotion && m_settings.jumpUnderReducedMotion;
    m_jumpTo = nullptr;
    if (m_settings.loops == 0) m_settings.loops = 1;
    if (m_settings.loops < 0 && Length() <= kEps) {
        LogWarning("Tween", "an endless loop needs a length; the tween plays once");
        m_settings.loops = 1;
    }
    if (m_kind != TweenKind::Sequence) return;
    m_boundaries.clear();
    // Collects the moments at which a child's state can change: entry, end of delay, and end. A
    // child at 1 with delay 0.5 and duration 2 adds 1, 1.5 and 3.5.
    for (const SequenceEntry& e : m_entries) {
        e.tween->Begin(this, reducedMotion);
        m_boundaries.push_back(e.start);
        m_boundaries.push_back(e.start + e.tween->m_settings.delay);
        m_boundaries.push_back(e.start + e.tween->Total());
    }
    std::sort(m_boundaries.begin(), m_boundaries.end());
    m_boundaries.erase(std::unique(m_boundaries.begin(), m_boundaries.end()), m_boundaries.end());
    // Only the outermost sequence plans, after all children have begun, because Begin sets m_jump
    // and clears m_jumpTo in each of them.
    if (!parent && reducedMotion) PlanJumps();
}

namespace {

// A pause this short between two tweens of one target still belongs to the same pop;
// a longer one is a state the player is meant to see (a tip shown, then hidden).
constexpr double kJumpRunGap = 0.25;

// The stretch in which one jumping tween writes, on the outermost timeline so that children of
// different nested sequences can be compared. The target serves only as an identity.
struct JumpSpan {
    const void* target;
    double start;  // when it begins writing, from the start of the outermost sequence
    double end;
    TweenCore* core;
    // A relative end depends on where the value stands when it starts, so it is known
    // only then: such a tween jumps on its own and ends the run before it.
    bool linkable;
};

}  // namespace

// Links tweens that follow each other closely on one target, so that each holds the end value of
// the last in its run. If A ends at 0.3 and B starts at 0.5, the gap of 0.2 is within kJumpRunGap
// and A holds B's end; a start at 0.6 would leave A on its own.
void TweenCore::PlanJumps() {
    std::vector<JumpSpan> spans;
    const std::function<void(const TweenCore&, double)> collect = [&](const TweenCore& seq, double offset) {
        for (const SequenceEntry& e : seq.m_entries) {
            TweenCore& child = *e.tween;
            // Times are those of a nested sequence's first pass; its further loops add no spans.
            const double start = offset + e.start + child.m_settings.delay;
            if (child.m_kind == TweenKind::Sequence) collect(child, start);
            if (child.m_jump && child.m_driver && child.m_settings.jumpTarget)
                spans.push_back({child.m_settings.jumpTarget, start, start + child.Total() - child.m_settings.delay,
                                 &child, !child.m_settings.relative});
        }
    };
    collect(*this, 0.0);
    std::stable_sort(spans.begin(), spans.end(), [](const JumpSpan& a, const JumpSpan& b) { return a.start < b.start; });
    // Walking back from the latest, each tween inherits the end of the run that follows it.
    for (std::size_t i = spans.size(); i-- > 0;) {
        if (!spans[i].linkable) continue;
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            if (spans[j].target != spans[i].target) continue;
            // Going backwards pays off here: with A, B and C in one run, B already points to C
            // when A is handled, so A gets C directly.
            if (spans[j].linkable && spans[j].start <= spans[i].end + kJumpRunGap + kEps)
                spans[i].core->m_jumpTo = spans[j].core->m_jumpTo ? spans[j].core->m_jumpTo : spans[j].core;
            // Only the next tween on the same target counts; if it is too far away or relative,
            // the run ends there.
            break;
        }
    }
}

// Reads the start value and fires onStart once per run. The flag is set before the callback so
// that a nested call cannot start it twice, and Rewind leaves it set, so loops reuse the first
// start value.
void TweenCore::StartIfDue() {
    if (m_captured) return;
    m_captured = true;
    if (m_driver && Live()) m_driver->Capture(m_settings.relative);
    if (Halted()) return;
    Fire(m_settings.onStart);
}

// The elapsed time includes the delay. Order matters within a step: capture, write or run the
// content, onUpdate, and only then Finish with onComplete.
void TweenCore::AdvanceTo(double elapsed) {
    if (Halted()) return;
    m_elapsed = elapsed;
    if (elapsed + kEps < m_settings.delay) return;
    StartIfDue();
    if (Halted()) return;

    const double t = std::max(0.0, elapsed - m_settings.delay);
    bool done = false;
    switch (m_kind) {
        case TweenKind::Value: {
            const Progress p = ValueProgressAt(t);
            ApplyProgress(p.value);
            done = p.done;
            break;
        }
        case TweenKind::Callback:
            // Runs once per pass, because Finish takes the core out of Running and DriveForward
            // skips such children until Rewind.
            Fire(m_action);
            done = true;
            break;
        case TweenKind::Sequence: done = RenderSequence(t); break;
    }
    if (Halted()) return;
    Fire(m_settings.onUpdate);
    if (Halted()) return;
    if (done) Finish();
}

// Jumps to the end, skipping what is left of the delay and any loops after the current pass.
// m_completing stays set until ResetToIdle, so a callback that calls this again has no effect.
void TweenCore::CompleteNow() {
    if (m_completing || Halted()) return;
    m_completing = true;
    StartIfDue();
    if (Halted()) return;

    switch (m_kind) {
        case TweenKind::Value: ApplyProgress(FinalProgress()); break;
        case TweenKind::Callback: Fire(m_action); break;
        case TweenKind::Sequence: {
            // Whatever is left of a forward pass plays out, so its callbacks run once.
            const bool forward = PassForward(m_pass);
            if (forward) {
                DriveForward(m_passTime, std::max(m_passTime, m_length));
                m_passTime = m_length;
            }
            if (Halted()) return;
            const bool endAtStart = FinalProgress() < 0.5f;
            // A forward pass that ends at 1 is already in place. A yoyo of 2 loops completed in
            // its first pass plays that out and is then put back to 0; Seek does this without
            // firing callbacks twice.
            if (endAtStart || !forward) SeekContent(endAtStart ? 0.0 : m_length);
            break;
        }
    }
    if (Halted()) return;
    Fire(m_settings.onUpdate);
    if (Halted()) return;
    Finish();
}

// The state changes before the callbacks run, so a Kill from inside onKill returns at once.
// Children keep their own state; Live stops them through their parent.
void TweenCore::Kill() {
    if (m_state != TweenState::Running) return;
    m_state = TweenState::Killed;
    NotifyKill();
}

// Puts a started tween back to progress 0 and parks it without firing onComplete or onKill.
void TweenCore::Hold() {
    if (m_state == TweenState::Running && m_captured && Live()) {
        if (m_kind == TweenKind::Value) ApplyProgress(0.0f);
        else if (m_kind == TweenKind::Sequence) SeekContent(0.0);
    }
    // Tested again after the write, because Live may just have turned the state into Dropped.
    if (m_state != TweenState::Idle && m_state != TweenState::Running) return;
    // Has to precede the Held state, as it sets Idle itself.
    ResetToIdle();
    m_state = TweenState::Held;
    m_parent = nullptr;
}

// Clears what a run leaves behind, so the next one captures and notifies afresh. A Dropped core is
// left alone together with its children, as its guard is gone.
void TweenCore::ResetToIdle() {
    if (m_state == TweenState::Dropped) return;
    m_state = TweenState::Idle;
    m_captured = false;
    m_killNotified = false;
    m_completing = false;
    m_elapsed = 0.0;
    m_pass = 0;
    m_passTime = 0.0;
    for (const SequenceEntry& e : m_entries) e.tween->ResetToIdle();
}

// Finished is set before onComplete, so a Kill from that callback does nothing.
void TweenCore::Finish() {
    m_state = TweenState::Finished;
    Fire(m_settings.onComplete);
    // Tweens inside a sequence hear of their end when the sequence leaves.
    if (!m_parent) NotifyKill();
}

// Reports the end once per run, parent before children. Children that never became due hear it
// too, while an expired guard on a core or above it silences its callback.
void TweenCore::NotifyKill() {
    if (m_killNotified) return;
    m_killNotified = true;
    if (GuardsAlive()) Fire(m_settings.onKill);
    for (const SequenceEntry& e : m_entries) e.tween->NotifyKill();
}

// Brings the sequence to time t after its delay and returns true when the last pass is over. With
// length 2 and 3 loops, t = 5 means pass 2 at time 1.
bool TweenCore::RenderSequence(double t) {
    const double length = m_length;
    const int loops = m_settings.loops;
    if (length <= kEps) {
        // Nothing to wait for: every loop plays out at once.
        const long long count = std::max(1, loops);
        while (true) {
            DriveForward(0.0, 0.0);
            if (Halted()) return false;
            if (m_pass + 1 >= count) return true;
            ++m_pass;
            for (const SequenceEntry& e : m_entries) e.tween->Rewind();
        }
    }

    long long targetPass = 0;
    double targetTime = 0.0;
    bool done = false;
    if (loops > 0 && t + kEps >= length * loops) {
        targetPass = loops - 1;
        targetTime = length;
        done = true;
    } else {
        targetPass = static_cast<long long>(std::floor(t / length));
        // Rounding in the division could otherwise name a pass beyond the last.
        if (loops > 0) targetPass = std::min<long long>(targetPass, loops - 1);
        targetTime = std::clamp(t - static_cast<double>(targetPass) * length, 0.0, length);
    }

    // Plays out passes that a long frame skipped, so their callbacks still run. With length 1,
    // from 0.9 to 2.3, it finishes pass 0, plays all of pass 1, and leaves 0.3 of pass 2 to the
    // call after the loop.
    while (m_pass < targetPass) {
        DrivePass(length);
        if (Halted()) return false;
        ++m_pass;
        m_passTime = 0.0;
        if (m_settings.loopType == LoopType::Restart) {
            // Snap back to the starting values before playing again.
            SeekContent(0.0);
            if (Halted()) return false;
        }
        if (PassForward(m_pass)) {
            // Finished children must be Running again before a forward pass; a backward pass only
            // seeks and needs no rewind.
            for (const SequenceEntry& e : m_entries) e.tween->Rewind();
        }
    }
    DrivePass(targetTime);
    return done;
}

// Time within a pass never runs back, hence the max. A backward pass mirrors it: with length 2,
// reaching 0.5 shows the content at 1.5.
void TweenCore::DrivePass(double to) {
    to = std::max(to, m_passTime);
    if (PassForward(m_pass)) DriveForward(m_passTime, to);
    else SeekContent(m_length - to);
    m_passTime = to;
}

// The part up to from has already been played. Going from 0.2 to 1 with boundaries at 0, 0.5 and 1
// steps to 0.5 and then to 1; the end is left to the last call so that it is not played twice.
void TweenCore::DriveForward(double from, double to) {
    // One sub-step per child start or end inside the frame, so a long frame still
    // starts and ends children (and runs callbacks) in time order, and a child
    // reads its start value only after the one before it has finished.
    auto stepTo = [this](double time) {
        for (const SequenceEntry& e : m_entries) {
            if (e.start > time + kEps) break;
            TweenCore& child = *e.tween;
            if (child.m_state != TweenState::Running) continue;
            child.AdvanceTo(std::max(0.0, time - e.start));
            // A child's callback may have stopped this sequence, in which case the remaining
            // children must not run.
            if (Halted()) return false;
        }
        return true;
    };
    for (double b : m_boundaries) {
        if (b <= from + kEps) continue;
        if (b >= to - kEps) break;
        if (!stepTo(b)) return;
    }
    stepTo(to);
}

void TweenCore::SeekContent(double contentTime) {
    // Latest first, so where children drive the same value the earliest one wins.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        // Children that lie ahead get a negative time, which Seek treats as 0, so they return to
        // their start value.
        it->tween->Seek(contentTime - it->start);
        if (!Live()) return;
    }
}

// Shows the value for a given time without changing state, pass count or captured values. A core
// that has not captured is skipped, as it has no start value to return to.
void TweenCore::Seek(double elapsed) {
    if (!m_captured || m_state == TweenState::Dropped || !GuardsAlive()) return;
    const double t = std::max(0.0, elapsed - m_settings.delay);
    switch (m_kind) {
        case TweenKind::Value: ApplyProgress(ValueProgressAt(t).value); break;
        case TweenKind::Callback: break;
        case TweenKind::Sequence: {
            const double length = m_length;
            if (length <= kEps) break;
            const int loops = m_settings.loops;
            double content = 0.0;
            if (loops > 0 && t + kEps >= length * loops) {
                content = FinalProgress() > 0.5f ? length : 0.0;
            } else {
                const auto pass = static_cast<long long>(std::floor(t / length));
                const double inPass = std::clamp(t - static_cast<double>(pass) * length, 0.0, length);
                // In a yoyo of length 2 at t = 2.5, pass is 1 and inPass is 0.5, which gives
                // content time 1.5.
                content = PassForward(pass) ? inPass : length - inPass;
            }
            SeekContent(content);
            break;
        }
    }
}

// Makes a finished core playable for the next pass. Unlike ResetToIdle it keeps the captured
// values, so each loop covers the same range and onStart does not repeat.
void TweenCore::Rewind() {
    if (m_state == TweenState::Dropped) return;
    m_state = TweenState::Running;
    m_elapsed = 0.0;
    m_pass = 0;
    m_passTime = 0.0;
    for (const SequenceEntry& e : m_entries) e.tween->Rewind();
}

}  // namespace detail

using detail::TweenCore;
using detail::TweenKind;
using detail::TweenState;

Tween::Tween(std::shared_ptr<TweenCore> core) : m_core(std::move(core)) {}

namespace {

// A negative duration becomes 0, which ValueProgressAt reports as done on the first step.
std::shared_ptr<TweenCore> MakeValueCore(std::unique_ptr<detail::ValueDriver> driver, double seconds) {
    auto core = std::make_shared<TweenCore>(TweenKind::Value, std::move(driver));
    core->Settings().duration = std::max(0.0, seconds);
    return core;
}

}  // namespace

Tween Tween::To(Getter<float> get, Setter<float> set, float end, double seconds) {
    return Tween(MakeValueCore(std::make_unique<detail::LerpDriver<float>>(std::move(get), std::move(set), end, false),
                               seconds));
}

Tween Tween::To(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, double seconds) {
    return Tween(MakeValueCore(std::make_unique<detail::LerpDriver<Vec2>>(std::move(get), std::move(set), end, false),
                               seconds));
}

Tween Tween::To(Getter<Color> get, Setter<Color> set, Color end, double seconds) {
    return Tween(MakeValueCore(
        std::make_unique<detail::LerpDriver<Color>>(std::move(get), std::move(set), end, false), seconds));
}

Tween Tween::From(Getter<float> get, Setter<float> set, float from, double seconds) {
    return Tween(MakeValueCore(std::make_unique<detail::LerpDriver<float>>(std::move(get), std::move(set), from, true),
                               seconds));
}

Tween Tween::From(Getter<Vec2> get, Setter<Vec2> set, Vec2 from, double seconds) {
    return Tween(MakeValueCore(std::make_unique<detail::LerpDriver<Vec2>>(std::move(get), std::move(set), from, true),
                               seconds));
}

Tween Tween::From(Getter<Color> get, Setter<Color> set, Color from, double seconds) {
    return Tween(MakeValueCore(
        std::make_unique<detail::LerpDriver<Color>>(std::move(get), std::move(set), from, true), seconds));
}

Tween Tween::Path(Getter<Vec2> get, Setter<Vec2> set, std::vector<Vec2> points, double seconds, PathCurve curve) {
    if (points.empty()) LogWarning("Tween", "a path without points stays where it starts");
    return Tween(MakeValueCore(
        std::make_unique<detail::PathDriver>(std::move(get), std::move(set), std::move(points), curve), seconds));
}

Tween Tween::Sequence() { return Tween(std::make_shared<TweenCore>(TweenKind::Sequence, nullptr)); }

// Settings may change only before the start and outside a sequence, because a parent has already
// counted the child's Total and Begin has derived its boundaries from it.
bool Tween::Editable(const char* what) const {
    if (m_core->State() == TweenState::Idle && !m_core->Owned()) return true;
    LogWarning("Tween", std::string(what) + " ignored: the tween already started or sits in a sequence");
    return false;
}

bool Tween::EditableSequence(const char* what) const {
    if (m_core->Kind() != TweenKind::Sequence) {
        LogWarning("Tween", std::string(what) + " ignored: only a sequence takes it");
        return false;
    }
    return Editable(what);
}

bool Tween::Adoptable(const Tween& child) const {
    const TweenCore& c = *child.m_core;
    if (c.State() != TweenState::Idle || c.Owned()) {
        LogWarning("Tween", "a tween that already started or sits in a sequence cannot be added to another");
        return false;
    }
    // Also true when a sequence is added to itself. A cycle would send Contains, Begin and other
    // recursive walks round without end.
    if (c.Contains(m_core.get())) {
        LogWarning("Tween", "a sequence cannot contain itself");
        return false;
    }
    return true;
}

Tween& Tween::SetDelay(double seconds) {
    if (Editable("SetDelay")) m_core->Settings().delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (m_core->Kind() == TweenKind::Sequence) {
        LogWarning("Tween", "SetEase ignored on a sequence: ease its tweens instead");
        return *this;
    }
    if (Editable("SetEase")) m_core->Settings().ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (!Editable("SetLoops")) return *this;
    // Any negative count is stored as -1 for endless, and 0 becomes one pass.
    m_core->Settings().loops = count < 0 ? -1 : std::max(1, count);
    m_core->Settings().loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (Editable("SetRelative")) m_core->Settings().relative = relative;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (Editable("SetId")) m_core->Settings().id = std::move(id);
    return *this;
}

Tween& Tween::SetGuard(std::weak_ptr<const void> guard) {
    if (!Editable("SetGuard")) return *this;
    m_core->Settings().guard = std::move(guard);
    // Needed besides the pointer, because an empty weak_ptr counts as expired and a tween without
    // a guard would look dead.
    m_core->Settings().hasGuard = true;
    return *this;
}

// Tweens with the same target address can be joined into one run by PlanJumps. With a null target
// the tween still jumps, but only to its own end.
Tween& Tween::SetJumpUnderReducedMotion(const void* target) {
    if (!Editable("SetJumpUnderReducedMotion")) return *this;
    m_core->Settings().jumpUnderReducedMotion = true;
    m_core->Settings().jumpTarget = target;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (Editable("SetIgnoreTimeScale")) m_core->Settings().ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (Editable("OnStart")) m_core->Settings().onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Editable("OnUpdate")) m_core->Settings().onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Editable("OnComplete")) m_core->Settings().onComplete = std::move(fn);
    return *this;
}

// Fires after a normal finish as well as after Kill; inside a sequence it waits until the
// outermost one ends.
Tween& Tween::OnKill(std::function<void()> fn) {
    if (Editable("OnKill")) m_core->Settings().onKill = std::move(fn);
    return *this;
}

Tween& Tween::Append(const Tween& tween) {
    if (EditableSequence("Append") && Adoptable(tween)) m_core->AddEntry(m_core->Length(), tween.m_core);
    return *this;
}

Tween& Tween::Join(const Tween& tween) {
    if (EditableSequence("Join") && Adoptable(tween)) m_core->AddEntry(m_core->LastStart(), tween.m_core);
    return *this;
}

// A time below 0 becomes 0, and one past the end leaves a gap before the tween. An insertion in
// the middle lengthens the sequence only if it reaches beyond the current end.
Tween& Tween::Insert(double atSeconds, const Tween& tween) {
    if (EditableSequence("Insert") && Adoptable(tween)) m_core->AddEntry(atSeconds, tween.m_core);
    return *this;
}

Tween& Tween::AppendInterval(double seconds) {
    if (EditableSequence("AppendInterval")) m_core->AddInterval(seconds);
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
    if (EditableSequence("AppendCallback")) {
        // A callback has no length, so the next Append starts at the same time and, being added
        // later, runs after it.
        m_core->AddEntry(m_core->Length(), std::make_shared<TweenCore>(TweenKind::Callback, nullptr, std::move(fn)));
    }
    return *this;
}

Tween& Tween::InsertCallback(double atSeconds, std::function<void()> fn) {
    if (EditableSequence("InsertCallback")) {
        m_core->AddEntry(atSeconds, std::make_shared<TweenCore>(TweenKind::Callback, nullptr, std::move(fn)));
    }
    return *this;
}

double Tween::Duration() const { return m_core->Length(); }

const std::string& Tween::Id() const { return m_core->Settings().id; }

}  // namespace engine
