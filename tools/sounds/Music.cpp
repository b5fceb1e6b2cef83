/*
 * Composes a short piece from a plan and plays it into one looping mono buffer. Render first
 * writes the notes: MelodyWriter walks a position along the scale degrees, and the results land in
 * parallel lists of melody bars, chords and section letters. It then performs those bars onto
 * three layers, lead, pad and rhythm, and mixes, folds and levels them. One random generator
 * serves both stages, so adding, dropping or moving a draw changes whatever is drawn after it.
 */
#include "tools/sounds/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace sounds::music {
namespace {

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr int kSlotsPerBar = 8;  // the melody moves in eighth notes

// Rounds towards minus infinity, where plain division rounds towards zero: -1 over 7 gives -1, not
// 0. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The MIDI note of a scale degree counted from the tonic (7 is the octave above).
int DegreeNote(int tonic, int degree) {
    // Flooring keeps the table index within 0..6 below the tonic too. With tonic 72 and degree -2
    // the octave is -1 and the index 5, so the note is 72 - 12 + 9 = 69.
    const int octave = FloorDiv(degree, 7);
    return tonic + 12 * octave + kMajor[static_cast<std::size_t>(degree - 7 * octave)];
}

bool IsChordTone(int degree, int chord) {
    // The added 7 brings a negative difference back into 0..6: degree -2 against chord 3 gives -5,
    // then 2, which is the chord's third.
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// One melody note in eighth-note slots of its bar; degree counted from the melody's
// tonic (an octave above the key's).
struct MelodyNote {
    int slot;
    int length;
    int degree;
    bool rest;
};
using MelodyBar = std::vector<MelodyNote>;

// Bar rhythms in eighths; the cadences end a phrase on long notes.
const std::vector<std::vector<int>> kRhythms = {{2, 2, 2, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4},
                                                {1, 1, 1, 1, 2, 2}, {4, 2, 2}, {2, 2, 4}, {3, 3, 2}};
// Rows here and in kRhythms must add up to kSlotsPerBar. Bar does not check it, and a longer row
// would run into the next bar.
const std::vector<std::vector<int>> kCadences = {{4, 4}, {8}, {2, 6}, {3, 5}};

// Keeps a line within m_low..m_high. The position belongs to the caller, so a phrase can be
// resumed from a saved point; the generator is only borrowed and must outlive the writer.
class MelodyWriter {
public:
    MelodyWriter(Rng& rng, int low, int high) : m_rng(rng), m_low(low), m_high(high) {}

    // Reads and updates pos, so the next bar carries on from this one's last note. A cadence ends
    // on the chord's root, which settles the phrase.
    MelodyBar Bar(int chord, const std::vector<int>& rhythm, int& pos, bool cadence) {
        MelodyBar bar;
        int slot = 0;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const int length = rhythm[i];
            const bool last = i + 1 == rhythm.size();
            // The tests come before the draw, so first notes, long notes and cadences use up no
            // random number here. A rest still moves pos, and the line goes on as if the note had
            // sounded.
            const bool rest = i > 0 && !cadence && length <= 2 && m_rng.Unit() < 0.08;
            if (cadence && last) pos = NearestRoot(pos, chord);
            else if (slot % 4 == 0 || length >= 3) pos = ChordTone(pos, chord);
            else pos = Step(pos);
            bar.push_back({slot, length, pos, rest});
            slot += length;
        }
        return bar;
    }

private:
    // Strong beats and long notes land on the chord, near where the line is.
    int ChordTone(int pos, int chord) {
        // A weighted draw that prefers close moves to staying put: distances 1, 2 and 3 weigh 4, 3
        // and 2, no move weighs 2. From pos 2 on chord 0, degrees 0, 2 and 4 weigh 3, 2 and 3, so
        // a pick of 4 out of 0..7 skips 0 and returns 2.
        std::vector<std::pair<int, int>> choices;  // degree, weight
        for (int d = std::max(m_low, pos - 3); d <= std::min(m_high, pos + 3); ++d)
            if (IsChordTone(d, chord)) choices.push_back({d, d == pos ? 2 : 5 - std::abs(d - pos)});
        // Any four neighbouring degrees hold a chord tone, so with Render's ranges this happens
        // only if pos starts outside them.
        if (choices.empty()) return pos;
        int total = 0;
        for (const auto& c : choices) total += c.second;
        int pick = m_rng.Range(0, total);
        for (const auto& c : choices) {
            if (pick < c.second) return c.first;
            pick -= c.second;
        }
        return choices.back().first;
    }
    int NearestRoot(int pos, int chord) {
        // Roots lie seven degrees apart, so two can never be equally near. From pos 5 on chord 0
        // within -2..8, the roots 0 and 7 are 5 and 2 away, and 7 wins.
        int best = pos, bestDistance = 99;
        for (int d = m_low; d <= m_high; ++d) {
            if (((d - chord) % 7 + 7) % 7 != 0) continue;
            if (std::abs(d - pos) < bestDistance) best = d, bestDistance = std::abs(d - pos);
        }
        return best;
    }
    // Between the beats: mostly steps, sometimes a skip, turning back at the edges.
    int Step(int pos) {
        const int size = m_rng.Unit() < 0.72 ? 1 : 2;
        int direction = m_rng.Unit() < 0.5 ? -1 : 1;
        // With m_high at 8, a step up from 8 would leave the range, so the line goes down to 7 or
        // 6 instead.
        if (pos + direction * size > m_high) direction = -1;
        if (pos + direction * size < m_low) direction = 1;
        return std::clamp(pos + direction * size, m_low, m_high);
    }

    Rng& m_rng;
    int m_low, m_high;
};

// A bar's chord: the three notes, voiced close to the previous chord.
std::vector<int> Voice(int tonic, int chord, const std::vector<int>& previous) {
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion)
        for (int octave = -1; octave <= 1; ++octave) {
            std::vector<int> notes;
            for (int k = 0; k < 3; ++k) {
                // Notes that wrap past the fifth move up an octave: inversion 1 of chord 0 uses
                // degrees 2, 4 and 7.
                const int degree = chord + 2 * ((k + inversion) % 3) + ((k + inversion) >= 3 ? 7 : 0);
                notes.push_back(DegreeNote(tonic, degree) + 12 * octave);
            }
            std::sort(notes.begin(), notes.end());
            // A fixed window around the tonic stops the voicing from drifting up or down over many
            // bars.
            if (notes.front() < tonic - 5 || notes.back() > tonic + 12) continue;
            int cost = 0;
            // Cost is the total movement in semitones, lowest note against lowest and so on, hence
            // the sort above. After 60, 64, 67, chord 5 becomes 60, 64, 69 at a cost of 2, while
            // its root position 57, 60, 64 would cost 10.
            for (std::size_t k = 0; k < 3; ++k)
                cost += previous.empty() ? std::abs(notes[k] - (tonic + 4 * static_cast<int>(k)))
                                         : std::abs(notes[k] - previous[k]);
            if (cost < bestCost) best = notes, bestCost = cost;
        }
    return best;
}

Tone PadTone(double note, double seconds, double gain, double detuneCents) {
    Tone t;
    t.hz = MidiHz(note + detuneCents / 100.0);
    t.seconds = seconds;
    // The slow attack and long release let neighbouring chords overlap, so the pad has no gap at a
    // bar line.
    t.attack = 0.35;
    t.release = 1.2;
    t.decay = 0.12;
    t.partials = {{1, 1, 1}, {2, 0.15, 1}, {3, 0.05, 1}};
    t.gain = gain;
    return t;
}

Tone LeadTone(double note, double seconds, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = seconds;
    t.attack = 0.004;
    t.release = 0.15;
    t.decay = 2.2;
    // Higher partials fade faster, so a note starts bright and mellows as it rings.
    t.partials = {{1, 1, 1}, {2, 0.35, 1.8}, {3, 0.12, 2.8}, {4, 0.04, 3.6}};
    t.gain = gain;
    return t;
}

Tone BassTone(double note, double seconds, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = seconds;
    t.attack = 0.008;
    t.release = 0.08;
    t.decay = 2.5;
    t.partials = {{1, 1, 1}, {2, 0.3, 1.5}, {3, 0.1, 2}};
    t.gain = gain;
    return t;
}

Tone KickTone(double gain) {
    Tone t;
    t.hz = 120;
    // The pitch falls from 120 to 48 Hz over `seconds`, then holds at 48 through the release.
    t.glideTo = 48;
    t.seconds = 0.08;
    t.attack = 0.002;
    t.release = 0.15;
    t.decay = 18;
    t.gain = gain;
    return t;
}

Tone ArpTone(double note, double gain) {
    Tone t;
    t.hz = MidiHz(note);
    t.seconds = 0.08;
    t.attack = 0.003;
    t.release = 0.08;
    t.decay = 10;
    t.partials = {{1, 1, 1}, {2, 0.2, 2}};
    t.gain = gain;
    return t;
}

Noise HatNoise(double gain, std::uint64_t seed) {
    Noise n;
    n.seconds = 0.05;
    n.attack = 0.001;
    n.decay = 70;
    // Equal ends keep the band still. The fast decay leaves about 3 percent of the level after
    // 0.05 seconds.
    n.fromHz = n.toHz = 8000;
    n.q = 0.7;
    n.gain = gain;
    n.seed = seed;
    return n;
}

Noise SnareNoise(double gain, std::uint64_t seed) {
    Noise n;
    n.seconds = 0.14;
    n.attack = 0.001;
    n.decay = 28;
    n.fromHz = 1900;
    n.toHz = 1400;
    n.q = 0.8;
    n.gain = gain;
    n.seed = seed;
    return n;
}

}  // namespace

// Four bars of four beats per letter: "AABA" at 96 bpm is 64 beats, or 40 seconds. bpm must be
// above zero.
double LengthSeconds(const SongPlan& plan) {
    return static_cast<double>(plan.form.size() * 4 * 4) * 60.0 / plan.bpm;
}

// Each progression the form uses must hold at least four degrees, because they are indexed without
// a check.
Buffer Render(const SongPlan& plan) {
    Rng rng(plan.seed);
    const double beat = 60.0 / plan.bpm;
    const double bar = 4 * beat;
    const double slot = bar / kSlotsPerBar;
    const int melodyTonic = plan.tonic + 12;
    // Two octaves down, or one if that would fall below MIDI note 36: tonic 60 gives 36, tonic 59
    // gives 47.
    const int bassTonic = plan.tonic - 24 < 36 ? plan.tonic - 12 : plan.tonic - 24;

    // --- Compose: one phrase per section letter, its cadence varied on repeats ---
    struct Phrase {
        std::vector<MelodyBar> bars;
        // Each repeat of the section starts its cadence from here, since the three bars before it
        // are the same.
        int posBeforeCadence = 0;
        std::vector<int> rhythms;
    };
    std::map<char, Phrase> phrases;
    std::map<char, int> seen;
    std::vector<MelodyBar> melody;
    std::vector<int> chords;
    std::vector<char> sectionOf;
    for (char letter : plan.form) {
        const std::vector<int>& progression = letter == 'A' ? plan.progressionA : plan.progressionB;
        const bool high = letter != 'A';  // the contrast sits a little higher
        MelodyWriter writer(rng, high ? 0 : -2, high ? 10 : 8);
        const int occurrence = seen[letter]++;
        auto it = phrases.find(letter);
        if (it == phrases.end()) {
            Phrase phrase;
            const auto& first = kRhythms[static_cast<std::size_t>(rng.Range(0, static_cast<int>(kRhythms.size())))];
            const auto& second = kRhythms[static_cast<std::size_t>(rng.Range(0, static_cast<int>(kRhythms.size())))];
            int pos = high ? 5 : 2;
            phrase.bars.push_back(writer.Bar(progression[0], first, pos, false));
            phrase.bars.push_back(writer.Bar(progression[1], second, pos, false));
            // The first rhythm returns in the third bar, which ties the phrase together.
            phrase.bars.push_back(writer.Bar(progression[2], first, pos, false));
            phrase.posBeforeCadence = pos;
            it = phrases.emplace(letter, std::move(phrase)).first;
        }
        Phrase& phrase = it->second;
        for (int k = 0; k < 3; ++k) melody.push_back(phrase.bars[static_cast<std::size_t>(k)]);
        int pos = phrase.posBeforeCadence;
        // Repeats step through the table. 'A' is 65, so its first three cadences are rows 1, 2 and
        // 3: {8}, {2, 6} and {3, 5}.
        const auto& cadence = kCadences[static_cast<std::size_t>(occurrence + letter) % kCadences.size()];
        melody.push_back(writer.Bar(progression[3], cadence, pos, true));
        for (int k = 0; k < 4; ++k) {
            chords.push_back(progression[static_cast<std::size_t>(k)]);
            sectionOf.push_back(letter);
        }
    }

    // --- Perform ---
    Buffer lead, pad, rhythm;
    lead.rate = pad.rate = rhythm.rate = kRate;
    std::vector<int> voicing;
    // Raised by one before each noise hit, so no two hits in a piece share the same noise. It
    // draws nothing from rng.
    std::uint64_t noiseSeed = plan.seed * 7919;
    for (std::size_t b = 0; b < chords.size(); ++b) {
        const double at = static_cast<double>(b) * bar;
        const int chord = chords[b];
        const bool contrast = sectionOf[b] != 'A';
        auto vary = [&rng] { return 0.85 + 0.3 * rng.Unit(); };  // a player never hits twice alike

        for (const MelodyNote& n : melody[b]) {
            if (n.rest) continue;
            // Sounding for nine tenths of the written length leaves the release room before the
            // next note.
            const double seconds = n.length * slot * 0.9;
            AddTone(lead, at + n.slot * slot, LeadTone(DegreeNote(melodyTonic, n.degree), seconds, 0.22 * vary()));
        }

        // Passing the last voicing back in keeps the chord changes smooth from bar to bar.
        voicing = Voice(plan.tonic, chord, voicing);
        for (int note : voicing) {
            AddTone(pad, at, PadTone(note, bar, 0.06, -4));
            AddTone(pad, at, PadTone(note, bar, 0.06, +4));
        }

        const int root = DegreeNote(bassTonic, chord);
        const int fifth = DegreeNote(bassTonic, chord + 4);
        struct Hit {
            double beat, beats;
            int note;
        };
        std::vector<Hit> bassLine;
        if (plan.lively)
            bassLine = {{0, 0.75, root}, {1, 0.5, root + 12}, {1.5, 0.5, root}, {2, 0.75, root}, {3, 0.5, root + 12},
                        {3.5, 0.5, fifth}};
        else {
            bassLine = {{0, 1.5, root}, {2, 1, root}};
            if (rng.Unit() < 0.5) bassLine.push_back({3.5, 0.5, fifth});
        }
        for (const Hit& h : bassLine)
            AddTone(rhythm, at + h.beat * beat, BassTone(h.note, h.beats * beat * 0.9, 0.3 * vary()));

        AddTone(rhythm, at, KickTone(0.4 * vary()));
        if (!contrast || plan.lively) AddTone(rhythm, at + 2 * beat, KickTone(0.3 * vary()));
        if (plan.lively) AddTone(rhythm, at + 3.5 * beat, KickTone(0.18 * vary()));
        for (int e = 0; e < 8; ++e) {
            const bool offBeat = e % 2 == 1;
            if (!offBeat && !plan.lively) continue;
            // Moves each hat by up to 3 ms either way. The very first may land before zero, which
            // Buffer::Index turns into zero.
            const double swayed = at + e * beat / 2 + 0.003 * rng.Bipolar();
            AddNoise(rhythm, swayed, HatNoise((offBeat ? 0.09 : 0.05) * vary(), ++noiseSeed));
        }
        if (plan.lively) {
            for (int backBeat : {1, 3}) AddNoise(rhythm, at + backBeat * beat, SnareNoise(0.16 * vary(), ++noiseSeed));
            // A light arpeggio of the chord in sixteenths, in the upper register.
            static constexpr int kArp[] = {0, 1, 2, 1};
            for (int s = 0; s < 16; ++s) {
                // Each second group of four starts one third higher, so the degrees above the root
                // run 0, 2, 4, 2, then 2, 4, 6, 4.
                const int k = kArp[s % 4] + (s % 8 >= 4 ? 1 : 0);
                const int note = DegreeNote(melodyTonic, chord + 2 * k);
                AddTone(rhythm, at + s * beat / 4, ArpTone(note, (s % 4 == 0 ? 0.06 : 0.04) * vary()));
            }
        }
    }

    // --- Mix: echo on the melody, a soft pad, a little room over everything ---
    Echo(lead, 0.75 * beat, 0.28, 0.22, 2.0);
    LowPass(pad, 2200);
    Buffer mix;
    mix.rate = kRate;
    Mix(mix, pad, 1.0);
    Mix(mix, lead, 1.0);
    Mix(mix, rhythm, 1.0);
    Reverb(mix, 0.18, 0.8, 0.5, 2.5);

    const auto loop = static_cast<std::size_t>(std::llround(LengthSeconds(plan) * kRate));
    // The buffer must reach the full loop length, because WrapTail only shortens. Folding comes
    // after the reverb so that the room's tail is carried over to the start as well.
    mix.samples.resize(std::max(mix.samples.size(), loop), 0.0f);
    WrapTail(mix, loop);
    RemoveDc(mix);
    // Both ends reach zero, so the jump from the last sample back to the first makes no click.
    FadeEdges(mix, 0.004, 0.004);
    // Levelling comes last, since each earlier step can change the peak.
    NormalizePeak(mix, -7);
    return mix;
}

}  // namespace sounds::music
