/*
 * Exercises Audio through its public calls, mostly against SDL's dummy driver, so no sound
 * hardware or asset files are needed. The fixture writes a 0.1 s and a 5 s tone into a fresh
 * temporary folder for each test and removes the folder afterwards. Tests that wait for a track
 * pump Update() as a frame loop would, because that is where its end is delivered. SDL's audio
 * state, the driver variable and the log sink belong to the whole process, so what one test leaves
 * there is visible to the next.
 */
#include "engine/audio/Audio.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Emits the lowest byte first whatever the host's byte order, as the WAV header needs: 22050
// (0x5622) in four bytes goes out as 22 56 00 00.
void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM tone, so the tests need no asset files.
void WriteWav(const fs::path& file, double seconds) {
    constexpr std::uint32_t kRate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows it: 36 bytes of header and two per sample. The 0.1 s tone
    // has 2205 samples, so 4446.
    PutLe(out, 36 + samples * 2, 4);
    out << "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kRate, 4);
    PutLe(out, kRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out << "data";
    PutLe(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double s = std::sin(2.0 * M_PI * 440.0 * i / kRate) * 8000.0;
        // The sample goes through int16_t first because converting a negative double straight to
        // an unsigned type is undefined; -1 becomes 0xffff.
        PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)), 2);
    }
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // mkdtemp overwrites the X's in place, so it needs a writable string of our own.
        std::string pattern = (fs::temp_directory_path() / "reel-audio-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        shortTone = dir / "short.wav";
        longTone = dir / "long.wav";
        WriteWav(shortTone, 0.1);
        WriteWav(longTone, 5.0);
    }
    void TearDown() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // With an error code, a failed cleanup does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Calls Update like the frame loop until done() or the generous limit.
    template <typename Done>
    static bool UpdateUntil(Audio& audio, Done done, std::chrono::milliseconds limit = 5000ms) {
        // done() is tested before the deadline and before Update(), so a condition that already
        // holds returns true without pumping at all.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            audio.Update();
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    fs::path dir;
    fs::path shortTone;
    fs::path longTone;
};

TEST_F(AudioTest, NonLoopingTrackReportsItsEndOnceFromUpdate) {
    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Available());
    int finished = 0;
    std::thread::id finishedOn;
    audio->PlayMusic(shortTone, false, [&] {
        ++finished;
        finishedOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(audio->MusicPlaying());
    EXPECT_TRUE(UpdateUntil(*audio, [&] { return finished > 0; }));
    // The callback must have run inside Update() on this thread, not on the mixer's own.
    EXPECT_EQ(finishedOn, std::this_thread::get_id());
    EXPECT_FALSE(audio->MusicPlaying());
    // Further frames would expose a second delivery of the same end.
    for (int i = 0; i < 5; ++i) audio->Update();
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioTest, LoopingStoppedOrReplacedTracksNeverReportAnEnd) {
    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Available());
    int finished = 0;
    auto count = [&] { ++finished; };

    // A looping short tone outlives its own length several times over.
    audio->PlayMusic(shortTone, true, count);
    // Here the timeout is the success: 400 ms is about four lengths of the tone, and false means
    // the track neither stopped nor reported an end.
    EXPECT_FALSE(UpdateUntil(*audio, [&] { return !audio->MusicPlaying() || finished > 0; }, 400ms));
    audio->StopMusic();
    EXPECT_FALSE(audio->MusicPlaying());

    audio->PlayMusic(longTone, false, count);
    audio->StopMusic();
    audio->PlayMusic(longTone, false, count);
    audio->PlayMusic(shortTone, false, [&] { finished += 100; });  // replaces the long one
    EXPECT_TRUE(UpdateUntil(*audio, [&] { return finished != 0; }));
    // Adding 100 instead of 1 tells the callbacks apart: 101 would mean that a stopped or replaced
    // track had reported as well.
    EXPECT_EQ(finished, 100);

    // The end callback may chain the next track.
    bool secondEnded = false;
    // The inner PlayMusic runs while Update() is still delivering the first end, so Audio has to
    // accept a new track and callback at that moment.
    audio->PlayMusic(shortTone, false, [&] { audio->PlayMusic(shortTone, false, [&] { secondEnded = true; }); });
    EXPECT_TRUE(UpdateUntil(*audio, [&] { return secondEnded; }));
}

TEST_F(AudioTest, SoundsPlayAndBadFilesAreLoggedOnceThenIgnored) {
    const fs::path garbage = dir / "garbage.wav";
    std::ofstream(garbage) << "not a wave file at all";
    const fs::path missing = dir / "missing.wav";
    const fs::path logFile = dir / "log.txt";

    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Available());
    audio->SetSoundVolume(0.5f);
    audio->SetMusicVolume(2.0f);
    audio->PlaySound(shortTone);
    audio->PlaySound(shortTone);
    // Channel -1 asks for the number of channels playing, so the same cached sound must be able to
    // overlap itself.
    EXPECT_GE(Mix_Playing(-1), 2);

    // The log file is set only now, so it holds just what the bad files cause.
    Log::SetFile(logFile);
    for (int i = 0; i < 3; ++i) {
        audio->PlaySound(missing);
        audio->PlaySound(garbage);
        audio->PlayMusic(missing, false, [] { FAIL() << "a missing track cannot end"; });
        EXPECT_FALSE(audio->MusicPlaying());
        audio->Update();
    }
    // Switching to another file closes log.txt before it is read.
    Log::SetFile(dir / "unused-log.txt");
    const std::string log = Slurp(logFile);
    // The search includes the path, so each bad file must be logged exactly once over the three
    // rounds.
    EXPECT_EQ(Count(log, "sound " + missing.string()), 1u) << log;
    EXPECT_EQ(Count(log, "sound " + garbage.string()), 1u) << log;
    EXPECT_EQ(Count(log, "music " + missing.string()), 1u) << log;
}

TEST_F(AudioTest, WithoutADeviceEveryCallIsASilentNoOp) {
    struct Case {
        const char* name;
        bool enabled;
        const char* driver;
    };
    // The first case asks for silence with a usable driver; the second asks for sound with a
    // driver SDL cannot find.
    const Case cases[] = {{"switched off", false, "dummy"}, {"no such driver", true, "no-such-driver"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        auto audio = Audio::Open(c.enabled);
        EXPECT_FALSE(audio->Available());
        audio->SetMusicVolume(0.3f);
        audio->SetSoundVolume(0.3f);
        audio->PlayMusic(shortTone, false, [] { FAIL() << "silent audio has no track to end"; });
        EXPECT_FALSE(audio->MusicPlaying());
        audio->PlaySound(shortTone);
        audio->StopMusic();
        audio->Update();
        // Neither case may leave SDL's audio subsystem initialised.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

TEST_F(AudioTest, ClosesOnlyWhatItOpenedAndHoldsTheDeviceAlone) {
    {
        auto audio = Audio::Open();
        ASSERT_TRUE(audio->Available());
        // The device and its music hook are process-wide: a second one stays silent.
        auto second = Audio::Open();
        EXPECT_FALSE(second->Available());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // SDL counts initialisations per subsystem. The test now holds one itself, and it must survive
    // the Audio opened and closed below.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        auto audio = Audio::Open();
        EXPECT_TRUE(audio->Available());
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace engine
