#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

// The background music: short looping pieces composed from a plan. A plan names a
// major key, a tempo, the chords of its sections and a seed; the melody is drawn
// from the chords with that seed, so a plan always gives the same piece.
namespace sounds::music {

inline constexpr int kRate = 22050;

struct SongPlan {
    double bpm = 96;
    int tonic = 60;                  // MIDI note of the key's tonic, near middle C
    std::vector<int> progressionA;   // scale degrees (0 = I ... 5 = vi), four bars
    std::vector<int> progressionB;   // the contrasting section's four bars
    std::string form = "AABA";       // four-bar sections; a repeated letter varies its cadence
    std::uint64_t seed = 1;
    bool lively = false;             // challenge play: busier drums and an arpeggio
};

// 4/4 bars of the form, in seconds: the length of the loop.
double LengthSeconds(const SongPlan& plan);

// The piece as one loop: mono, kRate, its tails folded onto its start, peaks at
// -7 dBFS.
Buffer Render(const SongPlan& plan);

}  // namespace sounds::music
