/*
 * Builds sound by adding tones and noise into a float buffer, then shapes the whole buffer in
 * place. AddTone, AddNoise and Mix grow the buffer and sum onto what is there, so sounds may
 * overlap and may pass full scale until NormalizePeak brings them down. Echo and Reverb lengthen
 * the buffer for their tails, so trimming or wrapping belongs after them. Times are given in
 * seconds and become sample positions through the buffer's own rate, which must be set before
 * anything is added.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A smooth 0..1 ramp (half a cosine): no corner for the ear to hear as a click.
double SmoothRamp(double x) {
    // Values outside 0..1 are held at the ends, so callers can pass times before or after the
    // ramp.
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// A topology-preserving state-variable filter; only its band-pass output is used.
class BandPass {
public:
    // Changes only the coefficients and leaves the filter's memory alone, so the centre can slide
    // while sound runs through. Until the first call the coefficients are zero and Run returns
    // silence.
    void Tune(double hz, double q, int rate) {
        // The upper limit keeps the tangent below well away from its pole at half the sample rate.
        hz = std::clamp(hz, 20.0, 0.45 * rate);
        const double g = std::tan(std::numbers::pi * hz / rate);
        m_k = 1.0 / q;
        m_a1 = 1.0 / (1.0 + g * (g + m_k));
        m_a2 = g * m_a1;
        m_a3 = g * m_a2;
    }
    double Run(double x) {
        const double v3 = x - m_ic2;
        const double v1 = m_a1 * m_ic1 + m_a2 * v3;
        const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        // The two memories carry the filter from one sample to the next, so samples must be fed in
        // order.
        m_ic1 = 2 * v1 - m_ic1;
        m_ic2 = 2 * v2 - m_ic2;
        return v1 * m_k;  // unity gain at the centre
    }

private:
    double m_k = 1, m_a1 = 0, m_a2 = 0, m_a3 = 0;
    double m_ic1 = 0, m_ic2 = 0;
};

}  // namespace

std::size_t Buffer::Index(double seconds) const {
    // Rounds to the nearest sample; negative times become the start of the buffer.
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * rate));
}

void Buffer::EnsureSeconds(double seconds) {
    // The extra sample makes Index(seconds) itself a valid position. The buffer never shrinks
    // here.
    const std::size_t wanted = Index(seconds) + 1;
    if (samples.size() < wanted) samples.resize(wanted, 0.0f);
}

std::uint64_t Rng::Next() {
    // A zero state would stay zero for ever, which is why the constructor replaces a zero seed.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545f4914f6cdd1dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so the
// result stays below 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Bipolar() { return Unit() * 2.0 - 1.0; }

int Rng::Range(int minInclusive, int maxExclusive) {
    // An empty range returns its lower end without using up a random number.
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(maxExclusive - minInclusive);
    return minInclusive + static_cast<int>(Next() % span);
}

// Note 69 is 440 Hz and twelve notes double it. Fractions are allowed, which is how a note is
// detuned by cents.
double MidiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
// Silence has no logarithm, so -200 stands in for it.
double GainToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -200.0; }

// Sums the partials sample by sample under shared attack and release ramps, while each partial
// keeps its own decay. Steady pitches take a cheaper path than gliding or wavering ones.
void AddTone(Buffer& out, double at, const Tone& tone) {
    const double total = tone.seconds + tone.release;
    if (total <= 0 || tone.hz <= 0) return;
    out.EnsureSeconds(at + total);
    const std::size_t start = out.Index(at);
    const auto count = static_cast<std::size_t>(total * out.rate);
    const double rate = out.rate;
    // Partials are judged at the higher end of a glide, so none crosses the limit on the way. At a
    // rate of 22050 the limit is 9922.5 Hz, and a fourth partial over 2500 Hz is left out.
    const double topHz = std::max(tone.hz, tone.glideTo);

    struct Voice {
        double ratio, amp, level, fall, phase;
        double c, s;  // cos and sin of the phase, for the steady-pitch path
    };
    static const std::vector<Partial> kFundamental{Partial{}};
    std::vector<Voice> voices;
    for (const Partial& p : tone.partials.empty() ? kFundamental : tone.partials) {
        if (topHz * p.ratio >= 0.45 * rate || p.amp == 0) continue;  // would alias
        // The decay becomes one factor per sample, which saves an exponential in the loop. Cosine
        // 1 and sine 0 start each partial at a zero crossing.
        voices.push_back({p.ratio, p.amp, 1.0, std::exp(-tone.decay * p.decayScale / rate), 0.0, 1.0, 0.0});
    }
    if (voices.empty()) return;

    const bool steady = tone.glideTo <= 0 && !(tone.vibratoHz > 0 && tone.vibratoSemitones > 0);
    // A steady pitch turns each partial by a fixed angle per sample: a rotation is far
    // cheaper than a sine, and re-normalising now and then keeps it on the circle.
    std::vector<std::pair<double, double>> turn;
    // Entries follow the order of `voices`, because the loop below pairs them by index.
    for (const Voice& v : voices) {
        const double step = kTwoPi * tone.hz * v.ratio / rate;
        turn.push_back({std::cos(step), std::sin(step)});
    }

    const double glideSamples = std::max(1.0, tone.seconds * rate);
    // Multiplying by a constant ratio glides evenly in pitch. From 120 to 48 Hz over 0.08 seconds
    // at 22050 takes 1764 steps, each about 0.99948.
    const double glideStep = tone.glideTo > 0 ? std::exp(std::log(tone.glideTo / tone.hz) / glideSamples) : 1.0;
    double hz = tone.hz;
    for (std::size_t i = 0; i < count && start + i < out.samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = tone.attack > 0 ? SmoothRamp(t / tone.attack) : 1.0;
        // With a release of zero the loop ends before t reaches `seconds`, so the division is
        // never made.
        const double release = t < tone.seconds ? 1.0 : 1.0 - SmoothRamp((t - tone.seconds) / tone.release);
        double sum = 0;
        if (steady) {
            for (std::size_t k = 0; k < voices.size(); ++k) {
                Voice& v = voices[k];
                sum += v.amp * v.level * v.s;
                v.level *= v.fall;
                // Held in a temporary because the next line still needs the old cosine.
                const double c = v.c * turn[k].first - v.s * turn[k].second;
                v.s = v.s * turn[k].first + v.c * turn[k].second;
                v.c = c;
                if ((i & 1023) == 1023) {
                    const double norm = 1.0 / std::sqrt(v.c * v.c + v.s * v.s);
                    v.c *= norm;
                    v.s *= norm;
                }
            }
        } else {
            double f = hz;
            if (tone.vibratoHz > 0 && tone.vibratoSemitones > 0) {
                // The wobble grows to full depth over a quarter of a second once the delay has
                // passed.
                const double depth = tone.vibratoSemitones * SmoothRamp((t - tone.vibratoDelay) / 0.25);
                f *= std::exp2(depth * std::sin(kTwoPi * tone.vibratoHz * t) / 12.0);
            }
            for (Voice& v : voices) {
                sum += v.amp * v.level * std::sin(v.phase);
                v.level *= v.fall;
                // Adding up the phase, rather than computing it from t, keeps the wave unbroken
                // while the pitch moves.
                v.phase += kTwoPi * f * v.ratio / rate;
                if (v.phase > kTwoPi) v.phase -= kTwoPi;
            }
            // The glide stops at `seconds`, so the release rings at the pitch reached.
            if (t < tone.seconds) hz *= glideStep;
        }
        out.samples[start + i] += static_cast<float>(tone.gain * attack * release * sum);
    }
}

void AddNoise(Buffer& out, double at, const Noise& noise) {
    if (noise.seconds <= 0) return;
    out.EnsureSeconds(at + noise.seconds);
    const std::size_t start = out.Index(at);
    const auto count = static_cast<std::size_t>(noise.seconds * out.rate);
    // Noise has its own generator, so the same settings give the same hit wherever it is placed,
    // and the caller's draws are not disturbed.
    Rng rng(noise.seed);
    BandPass filter;
    const double fall = std::exp(-noise.decay / out.rate);
    const double ratio = noise.toHz / noise.fromHz;
    // The closing fade lasts 10 ms, or a quarter of a very short noise: 0.02 seconds gets 5 ms.
    const double fadeOut = std::min(0.01, noise.seconds / 4);
    double level = 1;
    for (std::size_t i = 0; i < count && start + i < out.samples.size(); ++i) {
        const double t = static_cast<double>(i) / out.rate;
        // Retuning every few samples is smooth enough and keeps long swishes cheap.
        if (i % 8 == 0) filter.Tune(noise.fromHz * std::pow(ratio, t / noise.seconds), noise.q, out.rate);
        const double attack = noise.attack > 0 ? SmoothRamp(t / noise.attack) : 1.0;
        const double tail = 1.0 - SmoothRamp((t - (noise.seconds - fadeOut)) / fadeOut);
        out.samples[start + i] += static_cast<float>(noise.gain * attack * tail * level * filter.Run(rng.Bipolar()));
        // Decay waits for the attack to finish, so a slow attack still reaches full level.
        if (t >= noise.attack) level *= fall;
    }
}

void Mix(Buffer& out, const Buffer& source, double gain, double at) {
    if (source.samples.empty()) return;
    const std::size_t start = out.Index(at);
    if (out.samples.size() < start + source.samples.size()) out.samples.resize(start + source.samples.size(), 0.0f);
    for (std::size_t i = 0; i < source.samples.size(); ++i)
        out.samples[start + i] += static_cast<float>(gain * source.samples[i]);
}

void Echo(Buffer& buffer, double delay, double feedback, double wet, double tailSeconds) {
    // A delay of zero would make echo[n] read itself before it is written, so at least one sample
    // is used.
    const std::size_t d = std::max<std::size_t>(1, buffer.Index(delay));
    buffer.samples.resize(buffer.samples.size() + buffer.Index(tailSeconds), 0.0f);
    std::vector<float> echo(buffer.samples.size(), 0.0f);
    // `echo` holds only the repeats, not the dry sound. With feedback 0.28 and wet 0.22 they come
    // back at 0.22, 0.062 and 0.017. Feedback must stay below 1 for them to die away.
    for (std::size_t n = d; n < echo.size(); ++n)
        echo[n] = static_cast<float>(buffer.samples[n - d] + feedback * echo[n - d]);
    for (std::size_t n = 0; n < echo.size(); ++n) buffer.samples[n] += static_cast<float>(wet * echo[n]);
}

void Reverb(Buffer& buffer, double wet, double roomSize, double damping, double tailSeconds) {
    // Classic tunings at 44.1 kHz, scaled to the buffer's rate.
    constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
    const double scale = buffer.rate / 44100.0;
    buffer.samples.resize(buffer.samples.size() + buffer.Index(tailSeconds), 0.0f);

    // A delay line used as a ring. The all-pass stages share the type but leave `store` alone.
    struct Comb {
        std::vector<double> line;
        std::size_t at = 0;
        double store = 0;
    };
    std::vector<Comb> combs;
    for (int length : kCombs) combs.push_back({std::vector<double>(static_cast<std::size_t>(length * scale), 0.0)});
    std::vector<Comb> allPasses;
    for (int length : kAllPasses)
        allPasses.push_back({std::vector<double>(static_cast<std::size_t>(length * scale), 0.0)});

    for (float& sample : buffer.samples) {
        // Eight combs are summed, and each builds up low sounds by as much as 1 / (1 - roomSize).
        // At 0.8 that is 5, so the scaled sum comes to 0.015 * 8 * 5 = 0.6.
        const double input = sample * 0.015;
        double sum = 0;
        for (Comb& c : combs) {
            const double out = c.line[c.at];
            // A low-pass inside the feedback: more damping makes the high sounds die sooner.
            // roomSize sets how much returns each round and must stay below 1.
            c.store = out * (1 - damping) + c.store * damping;
            c.line[c.at] = input + c.store * roomSize;
            if (++c.at == c.line.size()) c.at = 0;
            sum += out;
        }
        // The all-passes run one after another and blur the combs' separate repeats into a smooth
        // tail.
        for (Comb& a : allPasses) {
            const double held = a.line[a.at];
            a.line[a.at] = sum + held * 0.5;
            if (++a.at == a.line.size()) a.at = 0;
            sum = held - sum;
        }
        sample += static_cast<float>(wet * sum);
    }
}

void LowPass(Buffer& buffer, double hz) {
    const double a = std::exp(-kTwoPi * hz / buffer.rate);
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass starts from silence, and the second filters the result of the first.
        double y = 0;
        for (float& s : buffer.samples) {
            y = (1 - a) * s + a * y;
            s = static_cast<float>(y);
        }
    }
}

void RemoveDc(Buffer& buffer) {
    const double r = std::exp(-kTwoPi * 4.0 / buffer.rate);
    double lastIn = 0, lastOut = 0;
    for (float& s : buffer.samples) {
        // A constant input fades by r per sample, so an offset dies out while faster movement
        // passes. lastIn must take the sample before it is overwritten below.
        const double y = s - lastIn + r * lastOut;
        lastIn = s;
        lastOut = y;
        s = static_cast<float>(y);
    }
}

void FadeEdges(Buffer& buffer, double fadeIn, double fadeOut) {
    const std::size_t n = buffer.samples.size();
    // Fades are limited to the clip's length. A fade of zero skips its loop, so nothing is divided
    // by zero.
    const std::size_t in = std::min(n, buffer.Index(fadeIn));
    const std::size_t out = std::min(n, buffer.Index(fadeOut));
    for (std::size_t i = 0; i < in; ++i)
        buffer.samples[i] *= static_cast<float>(SmoothRamp(static_cast<double>(i) / static_cast<double>(in)));
    for (std::size_t i = 0; i < out; ++i)
        buffer.samples[n - 1 - i] *= static_cast<float>(SmoothRamp(static_cast<double>(i) / static_cast<double>(out)));
}

void TrimTail(Buffer& buffer, double floorDb, double fade) {
    const double threshold = Peak(buffer) * DbToGain(floorDb);
    std::size_t last = 0;
    for (std::size_t i = 0; i < buffer.samples.size(); ++i)
        if (std::fabs(buffer.samples[i]) > threshold) last = i;
    // Keeps `fade` seconds after the last loud sample, so the fade falls on the quiet part alone.
    // A silent clip has no loud sample and is cut to about the fade's length.
    buffer.samples.resize(std::min(buffer.samples.size(), last + buffer.Index(fade) + 1));
    FadeEdges(buffer, 0, fade);
}

void WrapTail(Buffer& buffer, std::size_t loopSamples) {
    if (loopSamples == 0 || buffer.samples.size() <= loopSamples) return;
    // The modulo lets a tail longer than the loop go round more than once: with a loop of 4,
    // samples 4 and 8 both land on 0.
    for (std::size_t i = loopSamples; i < buffer.samples.size(); ++i)
        buffer.samples[i % loopSamples] += buffer.samples[i];
    buffer.samples.resize(loopSamples);
}

float Peak(const Buffer& buffer) {
    float peak = 0;
    for (float s : buffer.samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

double PeakDb(const Buffer& buffer) { return GainToDb(Peak(buffer)); }

double RmsDb(const Buffer& buffer) {
    // An empty clip would divide by zero, so it reports the same floor as silence.
    if (buffer.samples.empty()) return -200.0;
    double sum = 0;
    for (float s : buffer.samples) sum += static_cast<double>(s) * s;
    return GainToDb(std::sqrt(sum / static_cast<double>(buffer.samples.size())));
}

void NormalizePeak(Buffer& buffer, double peakDb) {
    const float peak = Peak(buffer);
    // Silence has no peak to scale from and is left as it is.
    if (peak <= 0) return;
    // A target of -7 dB is a gain of about 0.447, so a clip peaking at 0.9 is multiplied by about
    // 0.496.
    const auto gain = static_cast<float>(DbToGain(peakDb) / peak);
    for (float& s : buffer.samples) s *= gain;
}

}  // namespace sounds
