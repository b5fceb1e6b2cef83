/*
 * Checks which music track the audio manager starts, when it starts one and how the music and
 * sound switches affect it. In most tests the manager plays into a fake output whose shared state
 * records each request, and the test ends a track by clearing a flag and stepping the engine one
 * frame. Later tests use the engine's own output, a dummy SDL device fed with generated tones, and
 * the clips packaged by the build.
 */
#include "core/AudioManager.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/tests/CoreTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using reel::testing::EngineFixture;

// A music and effects player that records what it was asked to do. A track plays
// until the test ends it (EndTrack), so "the track ended" is a single call.
struct FakeOutputState {
    // When false, PlayMusic is still recorded but nothing counts as playing.
    bool available = true;
    bool playing = false;
    std::vector<fs::path> started;  // every PlayMusic, in order
    std::vector<fs::path> sounds;   // every PlaySound, in order
    int stops = 0;                  // StopMusic while something played
    std::set<fs::path> unplayable;  // tracks that fail to start
};

// Keeps its record in a shared state, because the manager owns the output and a test must be able
// to read the record after both are gone.
class FakeOutput final : public AudioOutput {
public:
    explicit FakeOutput(std::shared_ptr<FakeOutputState> state) : m_state(std::move(state)) {}
    bool Available() const override { return m_state->available; }
    void PlayMusic(const fs::path& clip) override {
        // Recorded before the outcome is known, so started counts attempts, including tracks that
        // fail to start.
        m_state->started.push_back(clip);
        m_state->playing = m_state->available && m_state->unplayable.count(clip) == 0;
    }
    void StopMusic() override {
        // Counts only stops that interrupt something; stopping silence leaves the number alone, so
        // tests can check exact counts.
        if (m_state->playing) ++m_state->stops;
        m_state->playing = false;
    }
    bool MusicPlaying() const override { return m_state->playing; }
    void PlaySound(const fs::path& clip) override { m_state->sounds.push_back(clip); }

private:
    std::shared_ptr<FakeOutputState> m_state;
};

// Numbers start at 1: prefix \"bg_\" with count 3 gives music/bg_1.wav to music/bg_3.wav. The fake
// never opens these paths, so no files are needed.
std::vector<fs::path> Tracks(const std::string& prefix, int count) {
    std::vector<fs::path> tracks;
    for (int i = 0; i < count; ++i) tracks.push_back("music/" + prefix + std::to_string(i + 1) + ".wav");
    return tracks;
}

AudioClips MakeClips(int normal = 3, int challenge = 2) {
    AudioClips clips;
    clips.BgClip = Tracks("bg_", normal);
    clips.CeBgClip = Tracks("ce_", challenge);
    // Each effect sits at the index of its enumeration value.
    for (std::size_t i = 0; i < kAudioEffectCount; ++i)
        clips.Effects[i] = fs::path("fx") / AudioEffectFile(static_cast<AudioEffect>(i));
    return clips;
}

bool Contains(const std::vector<fs::path>& list, const fs::path& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The engine holds the manager as a persistent object; the fixture keeps a plain pointer to it and
// shares the output's state through out.
class AudioManagerTest : public EngineFixture {
protected:
    AudioManager& Make(AudioClips clips = MakeClips()) {
        // The output takes whatever state out points to at this moment, so a test that wants a
        // fresh record replaces out before calling Make.
        m_manager = Engine().Scenes().AddPersistent<AudioManager>(std::move(clips), std::make_unique<FakeOutput>(out));
        return *m_manager;
    }
    // The playing track comes to its end, then one frame runs.
    void EndTrack() {
        // The flag is cleared directly instead of through StopMusic, so a natural end never adds
        // to stops.
        out->playing = false;
        Engine().Step(1.0 / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine().Step(1.0 / 60);
    }
    // Needs at least one recorded start, as back() on an empty vector is undefined.
    const fs::path& Current() const { return out->started.back(); }

    std::shared_ptr<FakeOutputState> out = std::make_shared<FakeOutputState>();
    AudioManager* m_manager = nullptr;
};

// --- The shuffle ---

struct ShuffleCase {
    // At least two tracks: with a single one, the rule that no track follows itself could not
    // hold.
    int tracks;
    std::uint64_t seed;
    bool challenge;
};

class AudioShuffleTest : public AudioManagerTest, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(AudioShuffleTest, NoTrackFollowsItselfAndEveryTrackComesUp) {
    const ShuffleCase c = GetParam();
    // Seeded before the manager exists, so the track choices are the same in every run.
    Engine().GetRandom().Seed(c.seed);
    // Both lists get the same length, so the checks below work for either one.
    AudioManager& audio = Make(MakeClips(c.tracks, c.tracks));
    const std::vector<fs::path>& list = c.challenge ? audio.Clips().CeBgClip : audio.Clips().BgClip;
    if (c.challenge) audio.PlayBackgroundMusicInCE();
    else audio.PlayBackgroundMusic();
    ASSERT_EQ(out->started.size(), 1u);

    for (int end = 0; end < 400; ++end) EndTrack();
    // One start from the first call plus one for each of the 400 ends makes 401. More would mean a
    // track was started twice for one end, fewer that an end went unnoticed.
    ASSERT_EQ(out->started.size(), 401u) << "exactly one new track per end";

    std::set<fs::path> heard;
    for (std::size_t i = 0; i < out->started.size(); ++i) {
        ASSERT_TRUE(Contains(list, out->started[i])) << out->started[i];
        if (i > 0) {
            // Entry 0 comes from the first call, so entry i is the track chosen at end i.
            ASSERT_NE(out->started[i], out->started[i - 1]) << "at end " << i;
        }
        heard.insert(out->started[i]);
    }
    // The seed is fixed, so this does not depend on luck from run to run.
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(c.tracks));
    // The reported index has to name the track that is playing now, not the one before or after
    // it.
    const int index = c.challenge ? audio.ChallengeTrackIndex() : audio.NormalTrackIndex();
    EXPECT_EQ(list[static_cast<std::size_t>(index)], Current());
}

// Two tracks are the tightest case: after each end only the other track is allowed, so they must
// alternate.
INSTANTIATE_TEST_SUITE_P(Lists, AudioShuffleTest,
                         ::testing::Values(ShuffleCase{2, 1, false}, ShuffleCase{3, 7, false},
                                           ShuffleCase{3, 99, false}, ShuffleCase{5, 12345, false},
                                           ShuffleCase{2, 3, true}, ShuffleCase{4, 42, true}));

TEST_F(AudioManagerTest, FirstFrameWithMusicOnStartsATrackAndAPlayingTrackIsLeftAlone) {
    AudioManager& audio = Make();
    // -1 means that no track has been chosen yet.
    EXPECT_EQ(audio.NormalTrackIndex(), -1);
    // No play call is made here: the manager's own frame starts the music.
    Frames(1);
    ASSERT_EQ(out->started.size(), 1u);
    EXPECT_TRUE(Contains(audio.Clips().BgClip, Current()));

    // The home panel shown again while its music plays: the track goes on.
    Frames(30);
    audio.PlayBackgroundMusic();
    audio.PlayBackgroundMusic();
    EXPECT_EQ(out->started.size(), 1u);
    EXPECT_EQ(out->stops, 0);
}

TEST_F(AudioManagerTest, SingleTrackListRepeatsAndEmptyListStaysSilent) {
    // One normal track and no challenge tracks, the two smallest list sizes in one manager.
    AudioManager& audio = Make(MakeClips(1, 0));
    audio.PlayBackgroundMusic();
    EndTrack();
    EndTrack();
    // The first play and two ends give three starts of the same file, since a lone track has to
    // follow itself.
    EXPECT_EQ(out->started, std::vector<fs::path>(3, audio.Clips().BgClip[0]));

    audio.PlayBackgroundMusicInCE();  // no challenge tracks at all
    // Asking for challenge music ends the normal track even though nothing can replace it.
    EXPECT_FALSE(out->playing);
    Frames(5);
    EXPECT_EQ(out->started.size(), 3u);
    EXPECT_EQ(audio.ChallengeTrackIndex(), -1);
}

TEST_F(AudioManagerTest, TrackThatWillNotStartIsLeftOutInsteadOfRetriedEveryFrame) {
    AudioClips clips = MakeClips(3, 2);
    // Index 1 is bg_2.wav; the other two normal tracks still start.
    out->unplayable.insert(clips.BgClip[1]);
    Make(clips);
    for (int end = 0; end < 200; ++end) EndTrack();
    // At most one, not exactly one: the shuffle may or may not reach the bad track, but after one
    // failed attempt it must not come back.
    EXPECT_LE(std::count(out->started.begin(), out->started.end(), clips.BgClip[1]), 1);
    EXPECT_TRUE(out->playing) << "the music goes on with the tracks that work";

    // Nothing usable at all: quiet, and no new attempt per frame.
    out->unplayable.insert(clips.BgClip.begin(), clips.BgClip.end());
    // These ends give the manager the chance to try the remaining tracks and drop them before the
    // attempts are counted.
    for (int end = 0; end < 4; ++end) EndTrack();
    const std::size_t attempts = out->started.size();
    Frames(60);
    // Without dropping failed tracks, each of the 60 frames would add an attempt, because nothing
    // is ever playing.
    EXPECT_EQ(out->started.size(), attempts);
}

// --- Switches ---

TEST_F(AudioManagerTest, MusicOffThenOnPlaysTheLastChosenNormalTrackAgain) {
    AudioManager& audio = Make();
    audio.PlayBackgroundMusic();
    for (int end = 0; end < 5; ++end) EndTrack();
    const int chosen = audio.NormalTrackIndex();
    const fs::path last = Current();
    const std::size_t startedBefore = out->started.size();

    audio.SetMusicStatus(false);
    // Checked without running a frame: the switch itself must stop the music.
    EXPECT_FALSE(out->playing);
    EXPECT_EQ(out->stops, 1);
    Frames(30);  // music off: no next track
    EXPECT_EQ(out->started.size(), startedBefore);

    audio.SetMusicStatus(true);
    ASSERT_EQ(out->started.size(), startedBefore + 1);
    // Switching on resumes the last choice and does not draw a new one, so here the same track may
    // start twice in a row.
    EXPECT_EQ(Current(), last);
    EXPECT_EQ(audio.NormalTrackIndex(), chosen);
    EXPECT_TRUE(out->playing);
}

TEST_F(AudioManagerTest, MusicOffAtFirstShowingStaysQuietUntilSwitchedOn) {
    // Written before the manager is made, so its first frame already finds music switched off.
    Engine().Store().SetInt("MusicStatus", 0);
    AudioManager& audio = Make();
    audio.PlayBackgroundMusic();
    Frames(10);
    EXPECT_TRUE(out->started.empty());
    ASSERT_NE(audio.NormalTrackIndex(), -1) << "the track is chosen even while music is off";

    audio.SetMusicStatus(true);
    ASSERT_EQ(out->started.size(), 1u);
    // The choice made while silent is the one that plays later.
    EXPECT_EQ(Current(), audio.Clips().BgClip[static_cast<std::size_t>(audio.NormalTrackIndex())]);
}

TEST_F(AudioManagerTest, SoundOffPlaysNoEffectAndLeavesMusicAlone) {
    AudioManager& audio = Make();
    audio.PlayBackgroundMusic();
    audio.PlayAudioEffect(AudioEffect::Click);
    audio.PlaySoundEffect(audio.EffectClip(AudioEffect::TreasureBox));
    EXPECT_EQ(out->sounds, (std::vector<fs::path>{"fx/click.wav", "fx/treasure_box.wav"}));

    audio.SetSoundStatus(false);
    // Every effect is requested while sound is off, so one that bypassed the switch would raise
    // the count above 2.
    for (std::size_t i = 0; i < kAudioEffectCount; ++i) audio.PlayAudioEffect(static_cast<AudioEffect>(i));
    audio.PlaySoundEffect("fx/anything.wav");
    EXPECT_EQ(out->sounds.size(), 2u);
    EXPECT_TRUE(out->playing);
    EXPECT_EQ(out->stops, 0);
    EXPECT_EQ(out->started.size(), 1u);

    // Sound is on again, so the calls below are refused for their values and not because of the
    // switch.
    audio.SetSoundStatus(true);
    audio.PlayAudioEffect(static_cast<AudioEffect>(18));  // outside the enumeration
    audio.PlayAudioEffect(static_cast<AudioEffect>(-1));
    audio.PlaySoundEffect({});
    EXPECT_EQ(out->sounds.size(), 2u);
    // A valid effect still plays, which shows that the silence just before was not a general
    // failure.
    audio.PlayAudioEffect(AudioEffect::PuzzleSuccess);
    EXPECT_EQ(out->sounds.back(), "fx/puzzle_success.wav");
}

TEST_F(AudioManagerTest, SwitchesDefaultOnPersistAcrossARestartAndOnlyOneMeansOn) {
    {
        // The inner scope ends this reference before the engine, and the manager with it, is torn
        // down.
        AudioManager& audio = Make();
        EXPECT_TRUE(audio.GetMusicStatus());
        EXPECT_TRUE(audio.GetSoundStatus());
        audio.SetMusicStatus(false);
        audio.SetSoundStatus(false);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Engine().Store().GetInt("MusicStatus", -1), 0);
        EXPECT_EQ(Engine().Store().GetInt("SoundStatus", -1), 0);
    }
    // A fresh engine on the same data folder sees what was committed.
    m_engine.reset();
    engine::EngineOptions options;
    options.headless = true;
    options.audio = false;
    options.dataDir = m_data;
    options.assetsDir = m_assets;
    m_engine = engine::Engine::Create(options);
    ASSERT_TRUE(m_engine);
    // A new state keeps the second manager's record apart from the first one's.
    out = std::make_shared<FakeOutputState>();
    AudioManager& again = Make();
    EXPECT_FALSE(again.GetMusicStatus());
    EXPECT_FALSE(again.GetSoundStatus());
    again.SetSoundStatus(true);
    EXPECT_EQ(Engine().Store().GetInt("SoundStatus", -1), 1);

    // Any stored value other than 1 reads as off, so 2 does not count as on.
    Engine().Store().SetInt("MusicStatus", 2);
    EXPECT_FALSE(again.GetMusicStatus());
}

// --- Challenge list ---

TEST_F(AudioManagerTest, ChallengeStopsTheNormalTrackAndKeepsToItsOwnList) {
    AudioManager& audio = Make(MakeClips(3, 3));
    audio.PlayBackgroundMusic();
    // One natural end first, so the remembered normal track is one the shuffle has picked after
    // the opening track.
    EndTrack();
    const int normal = audio.NormalTrackIndex();

    audio.PlayBackgroundMusicInCE();
    // Only the change of list counts as a stop; the earlier end of a track did not.
    EXPECT_EQ(out->stops, 1);
    EXPECT_TRUE(audio.IsInCE());
    EXPECT_TRUE(Contains(audio.Clips().CeBgClip, Current()));
    EXPECT_TRUE(out->playing);
    for (int end = 0; end < 20; ++end) {
        EndTrack();
        ASSERT_TRUE(Contains(audio.Clips().CeBgClip, Current()));
    }
    // Twenty challenge ends leave the normal choice untouched, which is what lets the home music
    // resume below.
    EXPECT_EQ(audio.NormalTrackIndex(), normal);

    // Back home: the challenge track stops and the last normal one plays; the
    // challenge list stays the one that follows any end from now on.
    const std::size_t stops = static_cast<std::size_t>(out->stops);
    audio.PlayBackgroundMusic();
    EXPECT_EQ(static_cast<std::size_t>(out->stops), stops + 1);
    EXPECT_EQ(Current(), audio.Clips().BgClip[static_cast<std::size_t>(normal)]);
    EndTrack();
    EXPECT_TRUE(Contains(audio.Clips().CeBgClip, Current()));
}

TEST_F(AudioManagerTest, ChallengeWithMusicOffChoosesButDoesNotPlay) {
    Engine().Store().SetInt("MusicStatus", 0);
    AudioManager& audio = Make();
    audio.PlayBackgroundMusicInCE();
    Frames(5);
    EXPECT_TRUE(out->started.empty());
    // As with the normal list, the track is chosen although nothing may play.
    EXPECT_NE(audio.ChallengeTrackIndex(), -1);
}

// --- The engine's audio ---

TEST_F(AudioManagerTest, SilentWithoutADeviceAndUsesNoRandomNumbersPerFrame) {
    // The headless engine has no device; this is the real engine output.
    AudioManager* audio = AudioManager::Create();
    ASSERT_NE(audio, nullptr);
    // A second call returns the existing manager instead of adding another.
    EXPECT_EQ(AudioManager::Create(), audio);
    EXPECT_EQ(AudioManager::instance, audio);
    Frames(120);
    // Both generators agree only if the engine's started from the same seed and the 120 frames
    // drew nothing; a single draw would put it one step ahead. The comparison comes before the
    // play calls, which choose tracks.
    engine::Random fresh(7);
    EXPECT_EQ(Engine().GetRandom().Range(0, 1 << 30), fresh.Range(0, 1 << 30));

    audio->PlayBackgroundMusic();
    audio->PlayBackgroundMusicInCE();
    audio->SetMusicStatus(false);
    audio->SetMusicStatus(true);
    for (std::size_t i = 0; i < kAudioEffectCount; ++i) audio->PlayAudioEffect(static_cast<AudioEffect>(i));
    Frames(10);
    EXPECT_FALSE(Engine().GetAudio().MusicPlaying());
}

TEST_F(AudioManagerTest, InstanceIsClearedWhenTheManagerGoes) {
    AudioManager& audio = Make();
    EXPECT_EQ(AudioManager::instance, &audio);
    audio.PlayBackgroundMusic();
    audio.Destroy();
    // Removal is checked only after a frame has run.
    Frames(1);
    EXPECT_EQ(AudioManager::instance, nullptr);
    // Still readable because the test holds its own reference to the state.
    EXPECT_FALSE(out->playing) << "no manager left to pick the next track, so the music stops";
}

// A mono 16-bit tone, short enough that the dummy device ends it within a few frames.
void WriteTone(const fs::path& file, double seconds, double hz) {
    constexpr std::uint32_t kRate = 22050;
    // The fraction is dropped: 0.05 seconds at 22050 Hz is 1102.5, so 1102 samples or 2204 bytes
    // of data.
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto put = [](std::ofstream& o, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::ofstream o(file, std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header plus 2204 of data
    // gives 2240 for a file of 2248.
    put(o, 36 + samples * 2, 4);
    o << "WAVEfmt ";
    // The format block in its fixed order: length 16, PCM, one channel, sample rate, bytes per
    // second, bytes per frame and bits per sample. The last three must agree with 16-bit mono:
    // 44100, 2 and 16.
    put(o, 16, 4);
    put(o, 1, 2);
    put(o, 1, 2);
    put(o, kRate, 4);
    put(o, kRate * 2, 4);
    put(o, 2, 2);
    put(o, 16, 2);
    o << "data";
    put(o, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::sin(6.283185 * hz * i / kRate) * 3000)), 2);
}

TEST_F(AudioManagerTest, OnTheDummyDeviceTracksEndAndTheShuffleMovesOn) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver variable is set before opening, because SDL reads it when audio starts.
    auto device = engine::Audio::Open(true);
    if (!device->Available()) GTEST_SKIP() << "no dummy audio driver here";

    fs::create_directories(m_assets / "audio" / "music");
    AudioClips clips;
    for (const char* name : {"bg_1.wav", "bg_2.wav", "bg_3.wav"}) {
        WriteTone(m_assets / "audio" / "music" / name, 0.05, 440);
        clips.BgClip.push_back(m_assets / "audio" / "music" / name);
    }
    // The manager gets its output from this device, not from the engine's audio.
    auto* audio = Engine().Scenes().AddPersistent<AudioManager>(clips, MakeEngineAudioOutput(*device));
    audio->PlayBackgroundMusic();
    EXPECT_TRUE(device->MusicPlaying());

    std::vector<int> order{audio->NormalTrackIndex()};
    const bool moved = PumpUntil([&] {
        // The test opened this device itself, so it also has to update it.
        device->Update();
        if (audio->NormalTrackIndex() != order.back()) order.push_back(audio->NormalTrackIndex());
        // The opening track and three changes are enough to show that the shuffle keeps going.
        return order.size() >= 4;
    });
    EXPECT_TRUE(moved) << "tracks should end on the dummy device and the next one start";
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]);
    // The device is local to this test while the engine lives on in the fixture, so the manager
    // has to go first.
    audio->Destroy();
    Frames(1);
    EXPECT_FALSE(device->MusicPlaying());
}

// --- The packaged clips the build generates ---

TEST(AudioPackagedClips, EveryEffectAndBothMusicListsAreInTheBuild) {
    const fs::path audioDir = fs::path(REEL_ASSETS_DIR) / "audio";
    const AudioClips clips = AudioClips::FromFolder(audioDir);
    EXPECT_GE(clips.BgClip.size(), 3u);
    EXPECT_GE(clips.CeBgClip.size(), 2u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < kAudioEffectCount; ++i) {
        const auto effect = static_cast<AudioEffect>(i);
        EXPECT_TRUE(fs::exists(clips.Effects[i])) << clips.Effects[i];
        names.insert(std::string(AudioEffectFile(effect)));
    }
    // Two effects sharing a file name would collapse in the set and make it smaller than the
    // count.
    EXPECT_EQ(names.size(), kAudioEffectCount) << "each effect has a file of its own";
    // The count itself is one past the last effect and has to give an empty name.
    EXPECT_TRUE(AudioEffectFile(static_cast<AudioEffect>(kAudioEffectCount)).empty());
}

TEST_F(AudioManagerTest, MissingMusicFolderGivesEmptyListsAndQuietMusic) {
    // A folder that does not exist is treated as one without music, not as an error.
    const AudioClips clips = AudioClips::FromFolder(m_root / "nowhere");
    EXPECT_TRUE(clips.BgClip.empty());
    EXPECT_TRUE(clips.CeBgClip.empty());
    AudioManager& audio = Make(clips);
    audio.PlayBackgroundMusic();
    audio.PlayBackgroundMusicInCE();
    Frames(10);
    // Neither list has a track, so neither the calls nor the ten frames may reach PlayMusic.
    EXPECT_TRUE(out->started.empty());
    audio.PlayAudioEffect(AudioEffect::Click);  // the path is kept; the output copes with it
    EXPECT_EQ(out->sounds.size(), 1u);
}

}  // namespace
}  // namespace reel
