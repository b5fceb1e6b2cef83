/*
 * Tests the sound tool from the WAV bytes up to its command line. The fixture renders the full set
 * of clips once into a temporary folder, and its tests share those files, the log and the reports,
 * reading them back through the project's decoder or SDL. Each of them first asserts that the
 * shared run succeeded, since the files mean nothing otherwise. The remaining tests stand alone
 * and build their own input, with a folder of their own where they touch the disk.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/sounds/Clips.h"
#include "tools/sounds/Effects.h"
#include "tools/sounds/Music.h"
#include "tools/sounds/Synth.h"
#include "tools/sounds/Wav.h"

namespace sounds {
namespace {

namespace fs = std::filesystem;

// mkdtemp overwrites the X characters in place with a unique suffix and creates the folder, so it
// needs a writable string that is still alive when the path is built from the result.
fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "reel-sounds-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

bool IsMusic(const std::string& file) { return file.starts_with("music/"); }

// Every clip written once for the whole suite; the tests measure the files.
class WrittenClips : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The outcome is stored instead of asserted
    // here, so each test can stop by itself and print the log as the reason.
    static void SetUpTestSuite() {
        s_root = MakeTempDir();
        std::ostringstream log;
        s_ok = WriteAll(s_root / "audio", log, &s_reports);
        s_log = log.str();
    }
    static void TearDownTestSuite() {
        // The error_code overload keeps a failed cleanup from throwing.
        std::error_code ec;
        fs::remove_all(s_root, ec);
    }
    static fs::path Audio() { return s_root / "audio"; }

    static inline fs::path s_root;
    static inline bool s_ok = false;
    static inline std::string s_log;
    static inline std::vector<ClipReport> s_reports;
};

TEST_F(WrittenClips, EveryClipTheGameNeedsIsWrittenOnce) {
    ASSERT_TRUE(s_ok) << s_log;
    const std::vector<std::string> effects = {
        "click.wav",          "dialog_in.wav",      "right.wav",          "wrong.wav",
        "account.wav",        "diamond.wav",        "card_open.wav",      "card_close.wav",
        "receive_reward.wav", "wheel.wav",          "wheel_reward.wav",   "infinite_right.wav",
        "infinite_wrong.wav", "infinite_add_life.wav", "infinite_over.wav", "infinite_high.wav",
        "treasure_box.wav",   "puzzle_success.wav"};
    for (const std::string& file : effects) EXPECT_TRUE(fs::exists(Audio() / file)) << file;

    std::set<std::string> files;
    int normal = 0, challenge = 0;
    for (const ClipSpec& spec : AllClips()) {
        // insert reports false in second when the name is already in the set, which is how a clip
        // listed twice shows up.
        EXPECT_TRUE(files.insert(spec.file).second) << "twice: " << spec.file;
        normal += spec.file.starts_with("music/bg_") ? 1 : 0;
        challenge += spec.file.starts_with("music/ce_") ? 1 : 0;
    }
    // Ties the list above to the clip table: 18 effects plus the two counted kinds of music must
    // account for all names, so a new effect that is not added to the list fails here.
    EXPECT_EQ(files.size(), effects.size() + static_cast<std::size_t>(normal + challenge));
    EXPECT_GE(normal, 3);
    EXPECT_GE(challenge, 2);
    EXPECT_EQ(s_reports.size(), AllClips().size());
}

TEST_F(WrittenClips, LengthsAndLevelsAreInRange) {
    ASSERT_TRUE(s_ok) << s_log;
    for (const ClipSpec& spec : AllClips()) {
        SCOPED_TRACE(spec.file);
        const auto clip = DecodeWav(ReadFileBytes(Audio() / spec.file));
        // Has to be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(clip.has_value());
        const bool music = IsMusic(spec.file);
        EXPECT_EQ(clip->rate, music ? music::kRate : effects::kRate);
        EXPECT_GE(clip->Seconds(), spec.minSeconds);
        EXPECT_LE(clip->Seconds(), spec.maxSeconds);
        if (music) {
            EXPECT_GE(clip->Seconds(), 30.0);
            EXPECT_LE(clip->Seconds(), 60.0);
        }
        // Headroom: nothing near full scale, and loud enough to be heard.
        const double peak = PeakDb(*clip);
        // The extra 0.01 lets a peak pass that lands a hair above -3 dB.
        EXPECT_LE(peak, -3.0 + 0.01);
        EXPECT_GE(peak, -14.0);
        const double rms = RmsDb(*clip);
        EXPECT_LE(rms, music ? -16.0 : -12.0) << "too dense: it would sound loud and harsh";
        EXPECT_GE(rms, -40.0);
        // Starts and ends at rest, so neither end clicks.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.01f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
        // The mean of the samples should be close to zero; a larger one means the whole wave sits
        // off centre.
        double sum = 0;
        for (float s : clip->samples) sum += s;
        EXPECT_LT(std::fabs(sum / static_cast<double>(clip->samples.size())), 0.002) << "DC offset";
    }
}

// Checks the files with a reader that shares no code with EncodeWav, so a mistake made alike in
// the encoder and DecodeWav would still be noticed.
TEST_F(WrittenClips, SdlReadsEveryClipAsMono16Bit) {
    ASSERT_TRUE(s_ok) << s_log;
    for (const ClipSpec& spec : AllClips()) {
        SCOPED_TRACE(spec.file);
        SDL_AudioSpec want{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        const std::string path = (Audio() / spec.file).string();
        // SDL allocates the sample data on success, which is why SDL_FreeWAV ends each pass.
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &want, &data, &length), nullptr) << SDL_GetError();
        EXPECT_EQ(want.format, AUDIO_S16LSB);
        EXPECT_EQ(want.channels, 1);
        EXPECT_EQ(want.freq, IsMusic(spec.file) ? music::kRate : effects::kRate);
        EXPECT_GT(length, 0u);
        SDL_FreeWAV(data);
    }
}

TEST_F(WrittenClips, ASecondRunRendersTheSameBytesAndWritesNothing) {
    ASSERT_TRUE(s_ok) << s_log;
    std::vector<fs::file_time_type> before;
    // Taken before the second run and in AllClips order, so the same index finds the clip and its
    // old time again below.
    for (const ClipSpec& spec : AllClips()) before.push_back(fs::last_write_time(Audio() / spec.file));
    std::ostringstream log;
    std::vector<ClipReport> again;
    ASSERT_TRUE(WriteAll(Audio(), log, &again));
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_FALSE(again[i].written) << again[i].file;
        // Looks at the disk as well as the report: a file that was rewritten but reported as
        // untouched would have a newer time.
        EXPECT_EQ(fs::last_write_time(Audio() / AllClips()[i].file), before[i]) << again[i].file;
    }
}

TEST(WriteIfChanged, WritesNewAndDifferentBytesOnlyAndReportsFailure) {
    const fs::path dir = MakeTempDir();
    const fs::path file = dir / "sub" / "a.wav";
    // The second array has the length of the first, so only comparing contents tells them apart;
    // the third differs in size from the file it replaces.
    const std::vector<std::uint8_t> one = {1, 2, 3}, two = {1, 2, 4}, longer = {1, 2, 3, 0};
    EXPECT_EQ(WriteIfChanged(file, one), WriteOutcome::Written);
    EXPECT_EQ(WriteIfChanged(file, one), WriteOutcome::Unchanged);
    EXPECT_EQ(WriteIfChanged(file, two), WriteOutcome::Written);
    EXPECT_EQ(WriteIfChanged(file, longer), WriteOutcome::Written);
    EXPECT_EQ(ReadFileBytes(file), longer);
    // The rename has turned the temporary file into the target, so none may be left over.
    EXPECT_FALSE(fs::exists(dir / "sub" / "a.wav.part"));

    // A file where the folder should be: nothing can be written below it.
    std::ofstream(dir / "blocker") << "x";
    // The parent path is a regular file, so the folder cannot be created and the temporary file
    // cannot be opened.
    EXPECT_EQ(WriteIfChanged(dir / "blocker" / "a.wav", one), WriteOutcome::Failed);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(Wav, EncodesClampedSamplesAndRejectsWhatItDidNotWrite) {
    Buffer b;
    b.rate = 22050;
    // The last two samples lie outside -1 to 1 on purpose, to reach both ends of the clamp.
    b.samples = {0.0f, 0.5f, -0.5f, 1.5f, -1.5f};
    const std::vector<std::uint8_t> bytes = EncodeWav(b);
    ASSERT_EQ(bytes.size(), 44u + 10u);
    const auto back = DecodeWav(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rate, 22050);
    ASSERT_EQ(back->samples.size(), 5u);
    // 0.5 is stored as 16384 and read back as about 0.500015, so the comparison needs a tolerance.
    EXPECT_NEAR(back->samples[1], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(back->samples[3], 1.0f);
    // The lower clamp is -32768 but decoding divides by 32767, so this comes back slightly below
    // -1.
    EXPECT_LE(back->samples[4], -1.0f);

    // The header still promises 10 data bytes while only 6 remain.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 4);
    std::vector<std::uint8_t> stereo = bytes;
    // Offset 22 is the low byte of the channel count, so everything but that field stays valid.
    stereo[22] = 2;
    // At 60 bytes it is longer than a header, so the missing tags must reject it and not its size.
    std::vector<std::uint8_t> garbage(60, 7);
    for (const auto& bad : {truncated, stereo, garbage, std::vector<std::uint8_t>{}})
        EXPECT_FALSE(DecodeWav(bad).has_value());
}

TEST(WheelTicks, FollowTheSpinSlowingDownWithinItsSixSeconds) {
    const std::vector<double> ticks = effects::WheelTickTimes(6.0, 102, 0.045);
    // Stops the test early if there are too few ticks, as the gaps below index the first two and
    // the last two.
    ASSERT_GT(ticks.size(), 20u);
    EXPECT_DOUBLE_EQ(ticks.front(), 0.0);
    EXPECT_GT(ticks.back(), 3.0);
    EXPECT_LT(ticks.back(), 6.0);
    // The third argument acts as the smallest allowed gap; the tiny slack absorbs floating-point
    // error in the subtraction.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 0.045 - 1e-12);
    const double firstGap = ticks[1] - ticks[0];
    const double lastGap = ticks.back() - ticks[ticks.size() - 2];
    EXPECT_GT(lastGap, 5 * firstGap) << "the ticks slow down as the wheel does";
}

TEST(Music, APlanAlwaysGivesTheSamePieceAndASeedChangesIt) {
    music::SongPlan plan{110, 60, {0, 4, 5, 3}, {3, 0, 4, 5}, "AB", 5, true};
    const Buffer first = music::Render(plan);
    // Compares encoded bytes, so two renders count as equal when they would produce the same file.
    EXPECT_EQ(EncodeWav(first), EncodeWav(music::Render(plan)));
    // The predicted length and the rendered one may differ by a millisecond at most.
    EXPECT_NEAR(first.Seconds(), music::LengthSeconds(plan), 1e-3);
    plan.seed = 6;
    EXPECT_NE(EncodeWav(first), EncodeWav(music::Render(plan)));
}

TEST(CommandLine, BadArgumentsAndUnwritableFoldersFailWithAReason) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const fs::path dir = MakeTempDir();
    std::ofstream(dir / "blocker") << "x";
    // Mistakes in the arguments, including none at all or an option without its value, are
    // expected to return 2; a well-formed call whose output folder cannot be created returns 1.
    const std::vector<Case> cases = {
        {{}, 2},
        {{"--out"}, 2},
        {{"--bogus"}, 2},
        {{"--out", (dir / "blocker" / "audio").string()}, 1},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunSoundsTool(c.args, out, err), c.code) << ::testing::PrintToString(c.args);
        // Each failure must also say something on the error stream, not just return a code.
        EXPECT_FALSE(err.str().empty());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace sounds
