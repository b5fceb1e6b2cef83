/*
 * Holds the table of clips and the command that writes them as WAV files. RunSoundsTool parses the
 * arguments and calls WriteAll, which walks AllClips, renders each entry, encodes it and hands the
 * bytes to WriteIfChanged. Levels and lengths are measured on the rendered buffer and go to the
 * log and to the optional reports.
 */
#include "tools/sounds/Clips.h"

#include <cstdio>
#include <ostream>
#include <system_error>

#include "tools/sounds/Effects.h"
#include "tools/sounds/Music.h"
#include "tools/sounds/Wav.h"

namespace sounds {
namespace {

// A song's length follows from its plan, so its allowed range is only 0.01 s either side: a 40 s
// plan gives 39.99 to 40.01. The lambda copies the plan because it runs long after this parameter
// is gone.
ClipSpec Song(std::string file, music::SongPlan plan) {
    const double length = music::LengthSeconds(plan);
    return {std::move(file), length - 0.01, length + 0.01, [plan] { return music::Render(plan); }};
}

std::vector<ClipSpec> MakeClips() {
    using namespace effects;
    // The two numbers are the shortest and longest acceptable length in seconds. WriteAll does not
    // enforce them; they travel with the entry for its users.
    std::vector<ClipSpec> clips = {
        {"click.wav", 0.03, 0.15, Click},
        {"dialog_in.wav", 0.3, 1.2, DialogIn},
        {"right.wav", 0.5, 1.8, Right},
        {"wrong.wav", 0.4, 1.2, Wrong},
        {"account.wav", 0.8, 2.5, Account},
        {"diamond.wav", 0.5, 1.8, Diamond},
        {"card_open.wav", 0.15, 0.8, CardOpen},
        {"card_close.wav", 0.15, 0.8, CardClose},
        {"receive_reward.wav", 0.8, 2.5, ReceiveReward},
        {"wheel.wav", 3.5, 6.5, Wheel},  // the wheel turns for six seconds
        {"wheel_reward.wav", 0.8, 2.5, WheelReward},
        {"infinite_right.wav", 0.2, 0.9, InfiniteRight},
        {"infinite_wrong.wav", 0.2, 0.9, InfiniteWrong},
        {"infinite_add_life.wav", 0.4, 1.5, InfiniteAddLife},
        {"infinite_over.wav", 1.0, 3.0, InfiniteOver},
        {"infinite_high.wav", 1.0, 3.0, InfiniteHigh},
        {"treasure_box.wav", 0.8, 2.5, TreasureBox},
        {"puzzle_success.wav", 0.8, 2.5, PuzzleSuccess},
    };
    // Normal music: calm, mid tempo, a plucked tune over a soft pad.
    clips.push_back(Song("music/bg_1.wav", {92, 60, {0, 4, 5, 3}, {3, 0, 4, 5}, "AABA", 1001, false}));
    clips.push_back(Song("music/bg_2.wav", {84, 65, {0, 5, 3, 4}, {5, 3, 0, 4}, "AABA", 1002, false}));
    clips.push_back(Song("music/bg_3.wav", {100, 55, {0, 3, 5, 4}, {1, 4, 0, 5}, "AABA", 1003, false}));
    // Challenge music: brighter and busier, still easy on the ear.
    clips.push_back(Song("music/ce_1.wav", {118, 62, {5, 3, 0, 4}, {0, 4, 5, 3}, "AABAAB", 2001, true}));
    clips.push_back(Song("music/ce_2.wav", {124, 57, {0, 4, 3, 4}, {5, 4, 3, 4}, "AABABA", 2002, true}));
    return clips;
}

// Formats apart from the stream, so the caller's log keeps its own precision settings. Output
// beyond 31 characters is cut; "%.2f" turns 1.234 into "1.23".
std::string Format(const char* pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference and pointers
// into the table stay valid.
const std::vector<ClipSpec>& AllClips() {
    static const std::vector<ClipSpec> clips = MakeClips();
    return clips;
}

bool WriteAll(const std::filesystem::path& audioDir, std::ostream& log, std::vector<ClipReport>* reports) {
    std::error_code ec;
    // Creating the subfolder also creates audioDir itself. Folders that exist are not an error,
    // and the error_code overload reports failure without throwing.
    std::filesystem::create_directories(audioDir / "music", ec);
    if (ec) {
        log << "[sounds] cannot create " << (audioDir / "music").string() << ": " << ec.message() << "\n";
        return false;
    }
    bool ok = true;
    int written = 0;
    for (const ClipSpec& spec : AllClips()) {
        const Buffer buffer = spec.render();
        const std::vector<std::uint8_t> bytes = EncodeWav(buffer);
        const WriteOutcome outcome = WriteIfChanged(audioDir / spec.file, bytes);
        // Filled before the outcome is examined, so a clip that could not be written is reported
        // too. Its written flag is false, as for an unchanged clip; the return value tells the two
        // apart.
        ClipReport report{spec.file, buffer.Seconds(), PeakDb(buffer), RmsDb(buffer), outcome == WriteOutcome::Written};
        if (outcome == WriteOutcome::Failed) {
            log << "[sounds] cannot write " << (audioDir / spec.file).string() << "\n";
            // Carries on with the remaining clips, so one run logs every file that fails.
            ok = false;
        } else {
            log << "[sounds] " << spec.file << ": " << Format("%.2f", report.seconds) << " s, peak "
                << Format("%.1f", report.peakDb) << " dBFS, rms " << Format("%.1f", report.rmsDb) << " dBFS"
                << (report.written ? ", written" : ", unchanged") << "\n";
            written += report.written ? 1 : 0;
        }
        // Appends without clearing, so a reused vector keeps its older reports. Nothing is added
        // when the folder could not be made.
        if (reports) reports->push_back(report);
    }
    log << "[sounds] " << AllClips().size() << " clips, " << written << " written\n";
    return ok;
}

int RunSoundsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path audioDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing --out with no value fails this test and ends in the usage error. If the
        // option is repeated, the last folder wins.
        if (args[i] == "--out" && i + 1 < args.size()) {
            audioDir = args[++i];
        } else {
            err << "reelquiz-sounds: unexpected '" << args[i] << "'\nusage: reelquiz-sounds --out AUDIO_DIR\n";
            return 2;
        }
    }
    // Catches both a missing option and an empty folder name.
    if (audioDir.empty()) {
        err << "usage: reelquiz-sounds --out AUDIO_DIR\n";
        return 2;
    }
    if (WriteAll(audioDir, out)) return 0;
    err << "reelquiz-sounds: could not write the clips into " << audioDir.string() << "\n";
    return 1;
}

}  // namespace sounds
