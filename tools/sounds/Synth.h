#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The small synthesiser the game's clips are made with: sine partials under
// envelopes, filtered noise, echo and a room reverb. Everything is computed, so the
// same build gives the same bytes.
namespace sounds {

// A mono clip in floating point; 1.0 is full scale.
struct Buffer {
    int rate = 44100;
    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
    std::size_t Index(double seconds) const;
    // Grows (with silence) to hold at least `seconds`.
    void EnsureSeconds(double seconds);
};

// Deterministic noise and choices (xorshift64*): the same seed gives the same clip.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    std::uint64_t Next();
    double Unit();     // [0, 1)
    double Bipolar();  // [-1, 1)
    int Range(int minInclusive, int maxExclusive);

private:
    std::uint64_t m_state;
};

double MidiHz(double note);
double DbToGain(double db);
double GainToDb(double gain);

// One sine of a tone: frequency ratio to the fundamental (need not be whole: bells),
// amplitude, and how much faster than the fundamental it fades.
struct Partial {
    double ratio = 1;
    double amp = 1;
    double decayScale = 1;
};

// A tone: partials under a smooth attack, an exponential decay, and a release that
// begins `seconds` after the start. Frequency may glide (exponentially) to glideTo
// over `seconds`, and wobble with a vibrato given in semitones.
struct Tone {
    double hz = 440;
    double glideTo = 0;  // 0: no glide
    double seconds = 0.25;
    double attack = 0.005;
    double release = 0.08;
    double decay = 0;  // per second, of the fundamental; 0 holds the level
    std::vector<Partial> partials;  // empty: the fundamental alone
    double vibratoHz = 0;
    double vibratoSemitones = 0;
    double vibratoDelay = 0;  // vibrato fades in after this long
    double gain = 1;
};

// Adds the tone at `at` seconds (the buffer grows as needed).
void AddTone(Buffer& out, double at, const Tone& tone);

// Noise through a band-pass whose centre slides from fromHz to toHz; a smooth
// attack, then an exponential decay, cut off (with a short fade) after `seconds`.
struct Noise {
    double seconds = 0.2;
    double attack = 0.01;
    double decay = 10;  // per second
    double fromHz = 1000;
    double toHz = 1000;
    double q = 1.0;  // band width: higher is narrower
    double gain = 1;
    std::uint64_t seed = 1;
};

void AddNoise(Buffer& out, double at, const Noise& noise);

// Adds `source` into `out` from `at` seconds with a gain (same rate).
void Mix(Buffer& out, const Buffer& source, double gain, double at = 0);

// A feedback echo: repeats every `delay` seconds, each `feedback` times the last,
// added at `wet`. The buffer grows to hold the tail.
void Echo(Buffer& buffer, double delay, double feedback, double wet, double tailSeconds);
// A small-room reverb (comb and all-pass filters); wet is the level of the reverb
// added to the dry sound. The buffer grows by tailSeconds.
void Reverb(Buffer& buffer, double wet, double roomSize, double damping, double tailSeconds);
// Gentle one-pole low-pass, run twice (12 dB per octave).
void LowPass(Buffer& buffer, double hz);
// Removes the slowest drift (one-pole high-pass at a few hertz).
void RemoveDc(Buffer& buffer);

// Cosine fades at both ends.
void FadeEdges(Buffer& buffer, double fadeIn, double fadeOut);
// Cuts the tail once it stays below `floorDb` under the peak, then fades out the
// last `fade` seconds.
void TrimTail(Buffer& buffer, double floorDb, double fade);
// Folds everything past `loopSamples` back onto the start, so a clip played again
// from its beginning carries its own tail: the music loops without a seam.
void WrapTail(Buffer& buffer, std::size_t loopSamples);

float Peak(const Buffer& buffer);
double PeakDb(const Buffer& buffer);
double RmsDb(const Buffer& buffer);
// Scales so the highest peak sits at `peakDb` dBFS.
void NormalizePeak(Buffer& buffer, double peakDb);

}  // namespace sounds
