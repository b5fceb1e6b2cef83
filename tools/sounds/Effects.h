#pragma once

#include "tools/sounds/Synth.h"

// The game's one-shot effects, each a small recipe of soft tones and noise.
// All are mono at 44.1 kHz and come back normalised to their own peak level.
namespace sounds::effects {

inline constexpr int kRate = 44100;

Buffer Click();            // a soft tick
Buffer DialogIn();         // a gentle whoosh with a chime
Buffer Right();            // a bright rising two-note chime
Buffer Wrong();            // a soft low falling buzz
Buffer Account();          // a short fanfare (level finished)
Buffer Diamond();          // a sparkly arpeggio
Buffer CardOpen();         // an upward swish with a pluck
Buffer CardClose();        // a downward swish with a soft thud
Buffer ReceiveReward();    // a chime cascade over a warm chord
Buffer Wheel();            // ticks slowing down with the wheel's six-second turn
Buffer WheelReward();      // a cheerful "ta-da"
Buffer InfiniteRight();    // a quick rising blip
Buffer InfiniteWrong();    // a soft low thud-buzz
Buffer InfiniteAddLife();  // three rising warm notes
Buffer InfiniteOver();     // a gentle falling phrase
Buffer InfiniteHigh();     // a celebratory run and chord
Buffer TreasureBox();      // a wooden knock, the lid, then sparkles
Buffer PuzzleSuccess();    // a happy little tune

// When the wheel clip ticks: the pointer passes `pegs` pegs while the wheel slows
// with an out-quint ease over spinSeconds; ticks closer than minGap are merged. The
// last peg passes well before the wheel stops, as it does on a real one.
std::vector<double> WheelTickTimes(double spinSeconds, int pegs, double minGap);

}  // namespace sounds::effects
