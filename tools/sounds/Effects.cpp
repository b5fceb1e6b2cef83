/*
 * Synthesises the game's short effects from tones and filtered noise. Small builders fill in a
 * Tone or Noise for one kind of instrument, and each effect places several of them on a fresh
 * buffer by start time. Echo and low-pass filtering come next where used, and Finish always comes
 * last to add reverb, trim and set the level. Pitches are mostly MIDI note numbers, where 12 steps
 * make an octave, and noise seeds are fixed or drawn from a generator with a fixed seed.
 */
#include "tools/sounds/Effects.h"

#include <cmath>

namespace sounds::effects {
namespace {

// The rate is set before anything is added, because start times are given in seconds and need it
// to become sample positions.
Buffer New() {
    Buffer b;
    b.rate = kRate;
    return b;
}

// A chime: a few partials, the upper ones a touch off the harmonic series and
// fading faster, so it rings like a small bell rather than beeps.
Tone Bell(double note, double decay, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    // A faster fade gives a shorter bell: decay 12 lasts 0.5 s and decay 4 lasts 1.5 s. decay must
    // not be zero.
    t.seconds = 6.0 / decay;
    t.attack = 0.002;
    t.release = 0.1;
    t.decay = decay;
    // Each triple is frequency multiple, level and relative fading speed. On a 440 Hz note the
    // last partial sits at about 1830 Hz where the true harmonic would be 1760.
    t.partials = {{1, 1, 1}, {2, 0.4, 1.6}, {3, 0.14, 2.4}, {4.16, 0.05, 3.2}};
    t.gain = gain;
    return t;
}

// A soft plucked string: near-harmonic partials, brighter at the start.
Tone Pluck(double note, double seconds, double decay, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = seconds;
    t.attack = 0.003;
    t.release = 0.12;
    t.decay = decay;
    t.partials = {{1, 1, 1}, {2, 0.35, 1.8}, {3, 0.12, 2.8}, {4, 0.04, 3.6}};
    t.gain = gain;
    return t;
}

// A round, flute-like note for held tones and chords.
Tone Warm(double note, double seconds, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = seconds;
    t.attack = 0.025;
    t.release = 0.25;
    t.decay = 0.8;
    t.partials = {{1, 1, 1}, {2, 0.2, 1}, {3, 0.05, 1}};
    t.gain = gain;
    return t;
}

// A mellow horn for fanfares: falling harmonics, a little vibrato once it holds.
Tone Brass(double note, double seconds, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = seconds;
    t.attack = 0.025;
    t.release = 0.16;
    t.decay = 1.2;
    // Level falls as n to the power 1.4 while fading speeds up: the second harmonic has level 0.38
    // and factor 1.6, the sixth 0.08 and 2.8. The cast is needed because braces reject a narrowing
    // int to double.
    for (int n = 1; n <= 6; ++n) t.partials.push_back({double(n), 1.0 / std::pow(n, 1.4), 1.0 + 0.3 * n});
    t.vibratoHz = 5.5;
    t.vibratoSemitones = 0.12;
    t.vibratoDelay = 0.15;
    t.gain = gain;
    return t;
}

// A low, muted buzz: odd harmonics kept small so it reads as "no" without rasping.
Tone Buzz(double note, double glideTo, double seconds, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    // Zero means no glide and must skip MidiHz, as note 0 is itself a real, very low pitch.
    t.glideTo = glideTo > 0 ? MidiHz(glideTo) : 0;
    t.seconds = seconds;
    t.attack = 0.012;
    t.release = 0.1;
    t.decay = 2;
    t.partials = {{1, 1, 1}, {2, 0.18, 1}, {3, 0.22, 1.3}, {5, 0.08, 1.6}, {7, 0.03, 2}};
    t.vibratoHz = 7;
    t.vibratoSemitones = 0.15;
    t.gain = gain;
    return t;
}

// A soft low knock: a short sine falling in pitch.
Tone Thud(double hz, double toHz, double decay, double gain) {
    Tone t;
    t.hz = hz;
    // Both pitches are in hertz here, unlike the builders above, which take note numbers.
    t.glideTo = toHz;
    t.seconds = 0.06;
    t.attack = 0.002;
    t.release = 0.08;
    t.decay = decay;
    t.partials = {{1, 1, 1}, {2, 0.2, 1.5}};
    t.gain = gain;
    return t;
}

// The band moves from fromHz to toHz, so the order of the two decides whether the swish rises, as
// in CardOpen, or falls, as in CardClose.
Noise Swish(double seconds, double attack, double decay, double fromHz, double toHz, double gain, std::uint64_t seed) {
    Noise n;
    n.seconds = seconds;
    n.attack = attack;
    n.decay = decay;
    n.fromHz = fromHz;
    n.toHz = toHz;
    n.q = 0.9;
    n.gain = gain;
    n.seed = seed;
    return n;
}

// The order matters. Reverb lengthens the sound, so trimming follows it, and the level is set last
// because each earlier step can change the peak. Any filter or echo must therefore run before this
// call.
void Finish(Buffer& b, double peakDb, double reverbWet = 0) {
    if (reverbWet > 0) Reverb(b, reverbWet, 0.78, 0.45, 1.2);
    TrimTail(b, -60, 0.03);
    FadeEdges(b, 0.001, 0);
    NormalizePeak(b, peakDb);
}

}  // namespace

// For 6 s and 102 pegs, the first peg would pass at 0.006 s and the last at 3.93 s, since the
// wheel barely moves towards the end. The half step keeps p below 1. With no pegs the result is
// just the tick at 0.
std::vector<double> WheelTickTimes(double spinSeconds, int pegs, double minGap) {
    std::vector<double> times{0.0};
    for (int i = 1; i <= pegs; ++i) {
        // Out-quint: progress p = 1 - (1 - t/T)^5, solved for t.
        // The pointer comes to rest between two pegs, so pegs sit half a step off.
        const double p = (static_cast<double>(i) - 0.5) / pegs;
        const double t = spinSeconds * (1.0 - std::pow(1.0 - p, 0.2));
        // The gap is measured from the last tick kept, not the last peg. With minGap 0.045, pegs 1
        // to 4 are dropped and the fifth, at 0.054 s, is the next one heard.
        if (t - times.back() >= minGap) times.push_back(t);
    }
    return times;
}

Buffer Click() {
    Buffer b = New();
    Tone tick;
    tick.hz = 1500;
    tick.seconds = 0.004;
    tick.attack = 0.0008;
    tick.release = 0.05;
    tick.decay = 70;
    tick.partials = {{1, 1, 1}, {2.3, 0.25, 1.6}};
    AddTone(b, 0, tick);
    // Copies the tick to share its attack and length, then lowers the pitch and shortens the ring
    // to give the click some weight.
    Tone body = tick;
    body.hz = 620;
    body.decay = 90;
    body.release = 0.04;
    body.partials = {{1, 1, 1}};
    body.gain = 0.6;
    AddTone(b, 0, body);
    Noise n;
    n.seconds = 0.012;
    n.attack = 0.0005;
    n.decay = 300;
    n.fromHz = 3500;
    n.toHz = 2500;
    n.q = 1.2;
    n.gain = 0.5;
    n.seed = 11;
    AddNoise(b, 0, n);
    LowPass(b, 6000);
    Finish(b, -10);
    return b;
}

Buffer DialogIn() {
    Buffer b = New();
    AddNoise(b, 0, Swish(0.45, 0.16, 12, 500, 2600, 0.7, 21));
    // The bell enters just before the swish reaches its peak at 0.16 s, so the two read as one
    // arrival.
    AddTone(b, 0.14, Bell(88, 7, 0.35));
    AddTone(b, 0.20, Bell(95, 8, 0.2));
    LowPass(b, 6000);
    Finish(b, -7, 0.25);
    return b;
}

Buffer Right() {
    Buffer b = New();
    // Two bells a fifth apart, 84 then 91, each doubled an octave below by a held note that starts
    // with it.
    AddTone(b, 0, Bell(84, 6, 0.6));
    AddTone(b, 0, Warm(72, 0.3, 0.2));
    AddTone(b, 0.11, Bell(91, 5, 0.7));
    AddTone(b, 0.11, Warm(79, 0.4, 0.2));
    Echo(b, 0.13, 0.25, 0.25, 0.5);
    Finish(b, -4, 0.2);
    return b;
}

Buffer Wrong() {
    Buffer b = New();
    AddTone(b, 0, Buzz(57, 0, 0.14, 0.6));
    // Starts four semitones below the first buzz and sinks another step and a half; fractional
    // notes are allowed.
    AddTone(b, 0.18, Buzz(53, 51.5, 0.3, 0.6));
    LowPass(b, 1400);
    // Held notes carry more energy than chimes; a lower peak keeps it as loud as they are.
    Finish(b, -9, 0.12);
    return b;
}

Buffer Account() {
    Buffer b = New();
    const double lead[] = {67, 72, 76};
    // Three short horn notes at 0, 0.1 and 0.2 s lead up to the full chord at 0.32 s.
    for (int i = 0; i < 3; ++i) AddTone(b, 0.1 * i, Brass(lead[i], 0.1, 0.5));
    for (double note : {72.0, 76.0, 79.0, 84.0}) AddTone(b, 0.32, Brass(note, 0.55, 0.32));
    AddTone(b, 0.32, Bell(84, 5, 0.25));
    AddTone(b, 0.36, Bell(91, 6, 0.15));
    LowPass(b, 5000);
    Finish(b, -4, 0.25);
    return b;
}

Buffer Diamond() {
    Buffer b = New();
    const double run[] = {88, 91, 93, 96, 100, 103};
    for (int i = 0; i < 6; ++i) AddTone(b, 0.045 * i, Bell(run[i], 9, 0.45));
    Noise shimmer = Swish(0.45, 0.05, 8, 7000, 9000, 0.06, 41);
    // A higher q than Swish sets narrows the band, leaving a thin glitter above the bells.
    shimmer.q = 2;
    AddNoise(b, 0.05, shimmer);
    Echo(b, 0.09, 0.3, 0.3, 0.4);
    Finish(b, -5);
    return b;
}

Buffer CardOpen() {
    Buffer b = New();
    AddNoise(b, 0, Swish(0.3, 0.08, 14, 700, 3800, 0.8, 31));
    AddTone(b, 0.13, Pluck(81, 0.05, 14, 0.35));
    LowPass(b, 7000);
    Finish(b, -8, 0.12);
    return b;
}

Buffer CardClose() {
    Buffer b = New();
    AddNoise(b, 0, Swish(0.26, 0.05, 16, 3200, 650, 0.8, 37));
    // Lands while the falling swish is still sounding, as the knock of the card coming to rest.
    AddTone(b, 0.11, Thud(170, 95, 22, 0.7));
    LowPass(b, 6000);
    Finish(b, -8, 0.1);
    return b;
}

Buffer ReceiveReward() {
    Buffer b = New();
    const double cascade[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) AddTone(b, 0.07 * i, Bell(cascade[i], 5, 0.4));
    for (double note : {72.0, 76.0, 79.0}) {
        Tone chord = Warm(note, 0.7, 0.18);
        // A slower attack than Warm's own 0.025 s lets the chord swell in under the bells without
        // masking their first strikes.
        chord.attack = 0.08;
        AddTone(b, 0.05, chord);
    }
    Echo(b, 0.11, 0.25, 0.2, 0.4);
    Finish(b, -4, 0.25);
    return b;
}

Buffer Wheel() {
    Buffer b = New();
    // The seed is fixed and each tick draws twice, first for pitch and then for its noise seed.
    // Adding or reordering draws changes every later tick, and so the clip's bytes.
    Rng rng(51);
    // About seventeen turns of six pegs: what the wheel travels in its spin.
    for (double at : WheelTickTimes(6.0, 102, 0.045)) {
        Tone tick;
        // Varies the pitch slightly so that the row of ticks does not sound mechanical; a draw of
        // 1 gives 2142 Hz.
        tick.hz = 2100 * (1 + 0.02 * rng.Bipolar());
        tick.seconds = 0.002;
        tick.attack = 0.0005;
        tick.release = 0.03;
        tick.decay = 110;
        tick.partials = {{1, 1, 1}, {1.53, 0.35, 1.4}};
        tick.gain = 0.8;
        AddTone(b, at, tick);
        Tone wood = tick;
        wood.hz = 900;
        wood.decay = 140;
        wood.partials = {{1, 1, 1}};
        wood.gain = 0.35;
        AddTone(b, at, wood);
        Noise n;
        n.seconds = 0.008;
        n.attack = 0.0003;
        n.decay = 400;
        // Equal ends keep the noise band still, as a tick is too short for a sweep.
        n.fromHz = n.toHz = 4000;
        n.q = 1.5;
        n.gain = 0.3;
        n.seed = rng.Next();
        AddNoise(b, at, n);
    }
    LowPass(b, 5000);  // a tick, not a snap
    Finish(b, -10, 0.08);
    return b;
}

Buffer WheelReward() {
    Buffer b = New();
    AddTone(b, 0, Brass(79, 0.08, 0.45));
    for (double note : {72.0, 76.0, 79.0, 84.0}) AddTone(b, 0.13, Brass(note, 0.7, 0.3));
    const double sparkle[] = {91, 96, 100, 103};
    for (int i = 0; i < 4; ++i) AddTone(b, 0.15 + 0.06 * i, Bell(sparkle[i], 7, 0.22));
    LowPass(b, 6000);
    Finish(b, -4, 0.25);
    return b;
}

Buffer InfiniteRight() {
    Buffer b = New();
    AddTone(b, 0, Bell(88, 12, 0.5));
    AddTone(b, 0.07, Bell(93, 10, 0.6));
    Finish(b, -5, 0.12);
    return b;
}

Buffer InfiniteWrong() {
    Buffer b = New();
    Tone buzz = Buzz(55, 50, 0.22, 0.7);
    // Fades more quickly than the 2 that Buzz sets, since this buzz is a single note and should
    // stay brief.
    buzz.decay = 4;
    AddTone(b, 0, buzz);
    AddTone(b, 0, Thud(110, 70, 20, 0.5));
    LowPass(b, 1200);
    Finish(b, -7, 0.1);
    return b;
}

Buffer InfiniteAddLife() {
    Buffer b = New();
    AddTone(b, 0, Warm(72, 0.12, 0.45));
    AddTone(b, 0.09, Warm(76, 0.12, 0.45));
    AddTone(b, 0.18, Warm(79, 0.4, 0.45));
    AddTone(b, 0.27, Bell(84, 6, 0.3));
    Tone rise = Warm(84, 0.25, 0.1);
    // Glides up a fifth beneath the bell at 0.27 s, quiet enough to be felt as a lift more than
    // heard as a note.
    rise.glideTo = MidiHz(91);
    AddTone(b, 0.22, rise);
    Finish(b, -5, 0.2);
    return b;
}

Buffer InfiniteOver() {
    Buffer b = New();
    const double fall[] = {79, 76, 74};
    // Plucks at 0, 0.2 and 0.4 s step down so that the held 72 at 0.6 s, the last start time,
    // completes the fall.
    for (int i = 0; i < 3; ++i) AddTone(b, 0.2 * i, Pluck(fall[i], 0.18, 3, 0.5));
    Tone last = Warm(72, 0.7, 0.5);
    last.vibratoHz = 5;
    last.vibratoSemitones = 0.1;
    last.vibratoDelay = 0.2;
    AddTone(b, 0.6, last);
    for (double note : {60.0, 64.0, 67.0}) AddTone(b, 0.6, Warm(note, 0.9, 0.1));
    Finish(b, -7, 0.3);
    return b;
}

Buffer InfiniteHigh() {
    Buffer b = New();
    const double run[] = {72, 76, 79, 84, 88, 91};
    // The climb starts its last note at 0.3 s, leaving a short breath before the chord at 0.4 s.
    for (int i = 0; i < 6; ++i) AddTone(b, 0.06 * i, Pluck(run[i], 0.08, 6, 0.45));
    for (double note : {84.0, 88.0, 91.0}) AddTone(b, 0.4, Bell(note, 4, 0.25));
    for (double note : {72.0, 76.0, 79.0, 84.0}) {
        Tone chord = Warm(note, 0.8, 0.14);
        chord.vibratoHz = 5;
        chord.vibratoSemitones = 0.08;
        chord.vibratoDelay = 0.2;
        AddTone(b, 0.4, chord);
    }
    const double sparkle[] = {96, 100, 103, 108};
    for (int i = 0; i < 4; ++i) AddTone(b, 0.5 + 0.06 * i, Bell(sparkle[i], 8, 0.2));
    Echo(b, 0.12, 0.25, 0.2, 0.4);
    Finish(b, -4, 0.25);
    return b;
}

Buffer TreasureBox() {
    Buffer b = New();
    for (double at : {0.0, 0.12}) {
        AddTone(b, at, Thud(140, 110, 28, 0.6));
        // The seed comes from the start time, giving 61 for the first knock and 73 for the second,
        // so their noise is not identical.
        Noise knock = Swish(0.08, 0.001, 40, 300, 900, 0.35, 61 + static_cast<std::uint64_t>(at * 100));
        AddNoise(b, at, knock);
    }
    AddNoise(b, 0.22, Swish(0.45, 0.1, 10, 600, 3000, 0.5, 67));
    const double sparkle[] = {91, 93, 96, 98, 100, 103};
    // Runs from 0.38 to 0.58 s, inside the swish that starts at 0.22 s, so the sparkle seems to
    // rise out of the opening lid.
    for (int i = 0; i < 6; ++i) AddTone(b, 0.38 + 0.04 * i, Bell(sparkle[i], 7, 0.3));
    for (double note : {72.0, 76.0, 79.0}) AddTone(b, 0.4, Warm(note, 0.6, 0.15));
    LowPass(b, 8000);
    Finish(b, -4, 0.25);
    return b;
}

Buffer PuzzleSuccess() {
    Buffer b = New();
    const double tune[] = {76, 79, 84, 83};
    // The wider step before the fourth note makes the tune hesitate on 83, one semitone short of
    // the 84 that answers it at 0.54 s.
    const double when[] = {0, 0.12, 0.24, 0.42};
    for (int i = 0; i < 4; ++i) AddTone(b, when[i], Pluck(tune[i], 0.1, 5, 0.5));
    AddTone(b, 0.54, Pluck(84, 0.5, 2.5, 0.55));
    AddTone(b, 0.54, Bell(88, 4, 0.25));
    for (double note : {72.0, 76.0, 79.0}) AddTone(b, 0.54, Warm(note, 0.7, 0.13));
    Echo(b, 0.12, 0.25, 0.2, 0.4);
    Finish(b, -4, 0.25);
    return b;
}

}  // namespace sounds::effects
