#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/Node.h"

namespace engine {
class Audio;
}

namespace reel {

// The one-shot effects, by name, so callers need not know the clips.
enum class AudioEffect : int {
    Click = 0,
    DialogIn = 1,
    Right = 2,
    Wrong = 3,
    Account = 4,
    Diamond = 5,
    CardOpen = 6,
    CardClose = 7,
    ReceiveReward = 8,
    Wheel = 9,
    WheelReward = 10,
    InfiniteRight = 11,
    InfiniteWrong = 12,
    InfiniteAddLife = 13,
    InfiniteOver = 14,
    InfiniteHigh = 15,
    TreasureBox = 16,
    PuzzleSuccess = 17,
};
inline constexpr std::size_t kAudioEffectCount = 18;

// The packaged file name of an effect under the audio folder ("click.wav"); empty
// for a value outside the enumeration.
std::string_view AudioEffectFile(AudioEffect effect);

// The clips the manager plays: the two music lists and one file per effect.
struct AudioClips {
    std::vector<std::filesystem::path> BgClip;    // normal music
    std::vector<std::filesystem::path> CeBgClip;  // challenge music
    std::array<std::filesystem::path, kAudioEffectCount> Effects;

    // The packaged set: <audioDir>/music/bg_*.{wav,ogg} and ce_*.{wav,ogg} in name
    // order, and <audioDir>/<AudioEffectFile(e)>. A missing folder or effect is
    // logged; a missing effect keeps its path and simply plays nothing.
    static AudioClips FromFolder(const std::filesystem::path& audioDir);
};

// Where the manager's music and effects go. The default forwards to the engine's
// audio; tests hand in a recorder to see requests and to end tracks at will.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False without a device: nothing is heard and no track ever plays.
    virtual bool Available() const = 0;
    // Plays a track once (the manager picks the next one itself).
    virtual void PlayMusic(const std::filesystem::path& clip) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    virtual void PlaySound(const std::filesystem::path& clip) = 0;
};

// An AudioOutput over an engine Audio; with no argument, the engine's own.
std::unique_ptr<AudioOutput> MakeEngineAudioOutput();
std::unique_ptr<AudioOutput> MakeEngineAudioOutput(engine::Audio& audio);

// Background music and effects, and the player's two switches. One long-lived
// object (AudioManager::instance) that survives scene loads.
//
// Music is a shuffled playlist: when a track ends, the next frame starts another
// one drawn at random, never the one that just played. Challenge play has its own
// list; once it has started, the manager stays on it whenever a track ends.
// Switching music off stops the track (the engine has no pause); switching it on
// plays the last chosen normal track again from its start.
class AudioManager : public engine::Node {
public:
    // The live instance, or null before Create and after it is gone.
    static AudioManager* instance;

    // Makes the instance as a long-lived engine object playing the packaged clips on
    // the engine's audio. Returns the existing one if any.
    static AudioManager* Create();

    // Use Create; public so the scene manager can construct it (and tests can hand
    // in their own clips and output).
    AudioManager(AudioClips clips, std::unique_ptr<AudioOutput> output);
    ~AudioManager() override;
    const char* TypeName() const override { return "AudioManager"; }

    // --- Persisted switches (key, default; on exactly when the key holds 1) ---
    bool GetMusicStatus() const;  // "MusicStatus", 1
    // Writes 1 or 0, commits, then PlayBackgroundMusic() so the change is heard at once.
    void SetMusicStatus(bool on);
    bool GetSoundStatus() const;  // "SoundStatus", 1
    void SetSoundStatus(bool on);

    // Starts the normal music (or keeps it off when music is off); stops challenge
    // music first. The home screen calls it when its panel is shown.
    void PlayBackgroundMusic();
    // Switches to the challenge list for the rest of this manager's life.
    void PlayBackgroundMusicInCE();

    // The effect's clip once; nothing for a value outside the enumeration.
    void PlayAudioEffect(AudioEffect audioEffect);
    // Any clip once as an effect (overlapping effects mix); nothing while sound is off.
    void PlaySoundEffect(const std::filesystem::path& clip);

    // The clip of an effect (empty outside the enumeration), for screens that pass
    // clips to PlaySoundEffect directly.
    const std::filesystem::path& EffectClip(AudioEffect effect) const;
    const AudioClips& Clips() const { return m_clips; }

    // Index of the current or last track of each list; -1 before the first.
    int NormalTrackIndex() const { return m_nBgIndex; }
    int ChallengeTrackIndex() const { return m_cBgIndex; }
    // The challenge list is active (set by PlayBackgroundMusicInCE, never cleared).
    bool IsInCE() const { return m_isInCE; }

    // The next-track step (PlayNextBgClip).
    void OnFrame(double dt) override;

private:
    // One music list seen whole: its tracks, those that failed to start (left out
    // of draws) and its stored index.
    struct Playlist {
        const std::vector<std::filesystem::path>& clips;
        std::vector<bool>& broken;
        int& index;
        const char* name;
    };
    Playlist Normal() { return {m_clips.BgClip, m_bgBroken, m_nBgIndex, "normal"}; }
    Playlist Challenge() { return {m_clips.CeBgClip, m_ceBroken, m_cBgIndex, "challenge"}; }

    void PlayNextBgClip();
    // A uniformly random usable index other than the list's stored one; the stored
    // one when it is the only usable track; -1 when none is usable.
    int DrawOther(const Playlist& list);
    // A uniformly random usable index, or -1.
    int DrawAny(const Playlist& list);
    // Gives the list's stored track to the player: plays it when music is on and it
    // is not already playing; stops the player when music is off.
    void Cue(const Playlist& list);
    void Start(const Playlist& list);

    AudioClips m_clips;
    std::unique_ptr<AudioOutput> m_output;
    std::vector<bool> m_bgBroken;
    std::vector<bool> m_ceBroken;
    int m_nBgIndex = -1;
    int m_cBgIndex = -1;
    bool m_isInCE = false;
    std::filesystem::path m_musicClip;  // the track last given to the player
};

}  // namespace reel
