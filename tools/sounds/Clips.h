#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/sounds/Synth.h"

// Every clip the game packages, and writing them into the build's audio folder.
namespace sounds {

struct ClipSpec {
    std::string file;  // relative to the audio folder: "click.wav", "music/bg_1.wav"
    double minSeconds;
    double maxSeconds;
    std::function<Buffer()> render;
};

// The eighteen effects, then the music: "music/bg_*.wav" for the normal list and
// "music/ce_*.wav" for challenge play.
const std::vector<ClipSpec>& AllClips();

struct ClipReport {
    std::string file;
    double seconds = 0;
    double peakDb = 0;
    double rmsDb = 0;
    bool written = false;
};

// Renders every clip and writes those whose bytes changed; one line per clip to
// `log`. False (with the reason logged) when a file cannot be written.
bool WriteAll(const std::filesystem::path& audioDir, std::ostream& log, std::vector<ClipReport>* reports = nullptr);

// The command line: reelquiz-sounds --out DIR. Exit code 0 on success, 1 when
// writing failed, 2 for a bad command line.
int RunSoundsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sounds
