/*
 * Keeps background music going as a shuffled playlist and plays one-shot effects through a
 * replaceable output. Requests for normal or challenge music choose a track and hand it to Cue,
 * which obeys the stored music switch; the frame step then watches for the player to fall silent
 * and draws another track. Both paths end in Start, which remembers the clip and bars one that
 * will not start. The two lists share one player, and m_isInCE decides which of them the frame
 * step draws from.
 */
#include "core/AudioManager.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace reel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "AudioManager";
constexpr const char* kMusicKey = "MusicStatus";
constexpr const char* kSoundKey = "SoundStatus";

// Indexed by the value of AudioEffect, so the order must follow that enumeration: Wheel is 9 and
// entry 9 is "wheel.wav". A new effect needs its entry here at the same position and a higher
// kAudioEffectCount.
constexpr std::array<std::string_view, kAudioEffectCount> kEffectFiles = {
    "click.wav",          "dialog_in.wav",     "right.wav",          "wrong.wav",
    "account.wav",        "diamond.wav",       "card_open.wav",      "card_close.wav",
    "receive_reward.wav", "wheel.wav",         "wheel_reward.wav",   "infinite_right.wav",
    "infinite_wrong.wav", "infinite_add_life.wav", "infinite_over.wav", "infinite_high.wav",
    "treasure_box.wav",   "puzzle_success.wav",
};

engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }

// The match is case-sensitive: "bg_1.ogg" is taken, "bg_1.OGG" is not.
bool IsTrackFile(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".wav" || ext == ".ogg";
}

void WarnShortList(const std::vector<fs::path>& list, const char* name) {
    if (list.size() >= 2) return;
    engine::LogWarning(kTag, std::to_string(list.size()) + " " + name +
                                 " music track(s) found; the shuffle needs two, so a single one repeats");
}

class EngineAudioOutput final : public AudioOutput {
public:
    explicit EngineAudioOutput(engine::Audio& audio) : m_audio(audio) {}
    bool Available() const override { return m_audio.Available(); }
    // Played once, not looped: PlayNextBgClip moves on only when MusicPlaying turns false.
    void PlayMusic(const fs::path& clip) override { m_audio.PlayMusic(clip, false); }
    void StopMusic() override { m_audio.StopMusic(); }
    bool MusicPlaying() const override { return m_audio.MusicPlaying(); }
    void PlaySound(const fs::path& clip) override { m_audio.PlaySound(clip); }

private:
    // Not owned, so the engine audio must outlive this adapter.
    engine::Audio& m_audio;
};

}  // namespace

std::string_view AudioEffectFile(AudioEffect effect) {
    // A negative value becomes a huge unsigned one, so the single upper-bound test also catches
    // it.
    const auto index = static_cast<std::size_t>(effect);
    return index < kEffectFiles.size() ? kEffectFiles[index] : std::string_view{};
}

AudioClips AudioClips::FromFolder(const fs::path& audioDir) {
    AudioClips clips;
    std::error_code dirError;
    // Given an error code, the iterator reports a missing folder there instead of throwing, and
    // the loop runs zero times.
    for (const auto& entry : fs::directory_iterator(audioDir / "music", dirError)) {
        std::error_code ec;
        if (!entry.is_regular_file(ec) || !IsTrackFile(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        if (name.starts_with("bg_")) clips.BgClip.push_back(entry.path());
        else if (name.starts_with("ce_")) clips.CeBgClip.push_back(entry.path());
    }
    if (dirError)
        engine::LogWarning(kTag, "cannot read the music folder " + (audioDir / "music").string() + ": " +
                                     dirError.message());
    // Name order, so an index means the same track on every machine.
    std::sort(clips.BgClip.begin(), clips.BgClip.end());
    std::sort(clips.CeBgClip.begin(), clips.CeBgClip.end());
    WarnShortList(clips.BgClip, "normal");
    WarnShortList(clips.CeBgClip, "challenge");

    std::string missing;
    std::error_code ec;
    for (std::size_t i = 0; i < kAudioEffectCount; ++i) {
        clips.Effects[i] = audioDir / kEffectFiles[i];
        // Names are gathered so that the log gets one line, not one per effect.
        if (!fs::exists(clips.Effects[i], ec)) missing += (missing.empty() ? "" : ", ") + std::string(kEffectFiles[i]);
    }
    if (!missing.empty()) engine::LogWarning(kTag, "effects missing in " + audioDir.string() + ": " + missing);
    return clips;
}

std::unique_ptr<AudioOutput> MakeEngineAudioOutput() {
    return MakeEngineAudioOutput(engine::Engine::Instance().GetAudio());
}

std::unique_ptr<AudioOutput> MakeEngineAudioOutput(engine::Audio& audio) {
    return std::make_unique<EngineAudioOutput>(audio);
}

AudioManager* AudioManager::instance = nullptr;

AudioManager* AudioManager::Create() {
    // The constructor sets instance, so a repeated call ends here.
    if (instance) return instance;
    auto& engine = engine::Engine::Instance();
    return engine.Scenes().AddPersistent<AudioManager>(AudioClips::FromFolder(engine.AssetsDir() / "audio"),
                                                       MakeEngineAudioOutput());
}

// The broken flags are sized from the member m_clips, since the parameter has been moved from by
// then. This relies on m_clips being declared before them in the class.
AudioManager::AudioManager(AudioClips clips, std::unique_ptr<AudioOutput> output)
    : engine::Node("AudioManager"),
      m_clips(std::move(clips)),
      m_output(std::move(output)),
      m_bgBroken(m_clips.BgClip.size(), false),
      m_ceBroken(m_clips.CeBgClip.size(), false) {
    if (!m_output) m_output = MakeEngineAudioOutput();
    if (instance) engine::LogWarning(kTag, "a second AudioManager replaces the first as the instance");
    instance = this;
}

AudioManager::~AudioManager() {
    // Nothing would pick the next track any more, so nothing should go on playing.
    if (!m_musicClip.empty() && m_output->MusicPlaying()) m_output->StopMusic();
    // A later manager may have taken over the pointer; its claim must survive the end of this one.
    if (instance == this) instance = nullptr;
}

// --- Switches ---

bool AudioManager::GetMusicStatus() const { return Store().GetInt(kMusicKey, 1) == 1; }

void AudioManager::SetMusicStatus(bool on) {
    // Stored before PlayBackgroundMusic runs, because Cue reads the switch back from the store.
    Store().SetInt(kMusicKey, on ? 1 : 0);
    Store().Commit();
    PlayBackgroundMusic();
}

bool AudioManager::GetSoundStatus() const { return Store().GetInt(kSoundKey, 1) == 1; }

void AudioManager::SetSoundStatus(bool on) {
    Store().SetInt(kSoundKey, on ? 1 : 0);
    Store().Commit();
}

// --- Music ---

void AudioManager::PlayBackgroundMusic() {
    // m_isInCE stays set, so after this normal track ends the frame step goes on with the
    // challenge list.
    if (m_isInCE && m_output->MusicPlaying()) m_output->StopMusic();
    Playlist list = Normal();
    // The index is a reference to the member, so the draw is remembered. Later calls keep that
    // track, and Cue leaves it alone if it is already playing.
    if (list.index == -1) list.index = DrawAny(list);
    Cue(list);
}

void AudioManager::PlayBackgroundMusicInCE() {
    m_isInCE = true;
    // Stopping first makes Cue start the track from its beginning even when the same challenge
    // track was already playing.
    if (m_output->MusicPlaying()) m_output->StopMusic();
    Playlist list = Challenge();
    if (list.index == -1) list.index = DrawAny(list);
    Cue(list);
}

void AudioManager::OnFrame(double /*dt*/) { PlayNextBgClip(); }

void AudioManager::PlayNextBgClip() {
    // Without a device no track ever plays; drawing every frame would only use up
    // the engine's random numbers.
    if (!m_output->Available()) return;
    // Silence means "track ended" only while music is on; without the switch test, the frame after
    // switching off would start a new track.
    if (m_output->MusicPlaying() || !GetMusicStatus()) return;
    Playlist list = m_isInCE ? Challenge() : Normal();
    const int next = DrawOther(list);
    if (next < 0) return;
    list.index = next;
    Start(list);
}

// With three usable tracks and index 1, others is {0, 2}; a draw of 1 then gives track 2. If track
// 2 is broken, only 0 is left.
int AudioManager::DrawOther(const Playlist& list) {
    std::vector<int> others;
    for (std::size_t i = 0; i < list.clips.size(); ++i)
        if (!list.broken[i] && static_cast<int>(i) != list.index) others.push_back(static_cast<int>(i));
    if (others.empty()) {
        // The index may still be -1 here, so it is tested before it is used to look up the flag.
        const bool lastUsable = list.index >= 0 && !list.broken[static_cast<std::size_t>(list.index)];
        return lastUsable ? list.index : -1;
    }
    // Uniform over the other tracks: what drawing until it differs gives, in one draw.
    return others[static_cast<std::size_t>(
        engine::Engine::Instance().GetRandom().Range(0, static_cast<int>(others.size())))];
}

// Used while the list has no stored track, so there is none to exclude.
int AudioManager::DrawAny(const Playlist& list) {
    std::vector<int> usable;
    for (std::size_t i = 0; i < list.clips.size(); ++i)
        if (!list.broken[i]) usable.push_back(static_cast<int>(i));
    if (usable.empty()) return -1;
    return usable[static_cast<std::size_t>(
        engine::Engine::Instance().GetRandom().Range(0, static_cast<int>(usable.size())))];
}

void AudioManager::Cue(const Playlist& list) {
    if (!GetMusicStatus()) {
        // Off stands in for pause: the track stays chosen and plays again when on.
        if (m_output->MusicPlaying()) m_output->StopMusic();
        if (list.index >= 0) m_musicClip = list.clips[static_cast<std::size_t>(list.index)];
        return;
    }
    if (list.index < 0) return;
    const fs::path& clip = list.clips[static_cast<std::size_t>(list.index)];
    // Asking again for the track being heard must not restart it.
    if (m_output->MusicPlaying() && m_musicClip == clip) return;
    Start(list);
}

void AudioManager::Start(const Playlist& list) {
    const auto index = static_cast<std::size_t>(list.index);
    m_musicClip = list.clips[index];
    m_output->PlayMusic(m_musicClip);
    // A track that will not start (damaged or missing file) would otherwise be
    // retried every frame; leave it out of this list from now on.
    if (m_output->Available() && !m_output->MusicPlaying()) {
        // The playlist holds references, so this flag lands in the manager's own list and later
        // draws see it.
        list.broken[index] = true;
        engine::LogWarning(kTag, std::string("cannot play ") + list.name + " track " + m_musicClip.string() +
                                     "; leaving it out of the shuffle");
    }
}

// --- Effects ---

void AudioManager::PlaySoundEffect(const fs::path& clip) {
    if (clip.empty() || !GetSoundStatus()) return;
    m_output->PlaySound(clip);
}

void AudioManager::PlayAudioEffect(AudioEffect audioEffect) {
    const auto index = static_cast<std::size_t>(audioEffect);
    // Tested before the array access, so a value outside the enumeration is simply silent.
    if (index >= kAudioEffectCount) return;
    PlaySoundEffect(m_clips.Effects[index]);
}

const fs::path& AudioManager::EffectClip(AudioEffect effect) const {
    // Static, because the function returns a reference that must outlive the call.
    static const fs::path kNone;
    const auto index = static_cast<std::size_t>(effect);
    return index < kAudioEffectCount ? m_clips.Effects[index] : kNone;
}

}  // namespace reel
