#include "engine/audio/Audio.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

constexpr std::string_view kTag = "Audio";

// SDL_mixer's device and its music-finished hook are process-wide and the hook
// takes no user data, so these two flags are the documented global state of
// this module: which Audio holds the device, and the hand-off from the audio
// thread (where the hook runs) to Update() on the main thread.
std::atomic<bool> g_deviceTaken{false};
std::atomic<bool> g_musicEnded{false};

void OnMusicEnded() { g_musicEnded.store(true); }

struct MixDeleter {
    void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MixDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, MixDeleter>;

// SDL's own message for a missing file is about a NULL stream; say it plainly.
std::string LoadError(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return "no such file";
    return Mix_GetError();
}

int ToMixVolume(float v01) {
    if (!(v01 > 0.0f)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(v01, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// Exists only while the device is open; its destructor closes what Open opened.
struct Audio::Mixer {
    bool ownsSdlAudio = false;
    MusicPtr music;
    std::function<void()> onFinished;
    std::unordered_map<std::string, ChunkPtr> sounds;  // null: failed to load, already logged
    std::unordered_set<std::string> badMusic;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer() {
        // Halting would fire the hook; it must not outlive this object anyway.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        music.reset();
        sounds.clear();
        Mix_CloseAudio();
        Mix_Quit();
        if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_musicEnded = false;
        g_deviceTaken = false;
    }

    // Halts the current track without it counting as an end.
    void DropMusic() {
        onFinished = nullptr;
        Mix_HaltMusic();
        g_musicEnded = false;
        music.reset();
    }
};

std::unique_ptr<Audio> Audio::Open(bool enabled) {
    auto audio = std::make_unique<Audio>(Token{});
    if (!enabled) {
        LogInfo(kTag, "sound is switched off; playing silently");
        return audio;
    }
    if (g_deviceTaken.exchange(true)) {
        LogWarning(kTag, "the audio device is already open elsewhere; this one stays silent");
        return audio;
    }
    const bool ownsSdlAudio = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (ownsSdlAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(kTag, std::string("no audio (") + SDL_GetError() + "); playing silently");
        g_deviceTaken = false;
        return audio;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning(kTag, std::string("no audio device (") + Mix_GetError() + "); playing silently");
        if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return audio;
    }
    // Decoders load on demand too; asking up front just tells us early in the log.
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    if ((Mix_Init(wanted) & wanted) != wanted) LogDebug(kTag, std::string("some decoders missing: ") + Mix_GetError());

    audio->m_mixer = std::make_unique<Mixer>();
    audio->m_mixer->ownsSdlAudio = ownsSdlAudio;
    g_musicEnded = false;
    Mix_HookMusicFinished(&OnMusicEnded);
    Mix_AllocateChannels(16);
    const char* driver = SDL_GetCurrentAudioDriver();
    LogInfo(kTag, std::string("audio on '") + (driver ? driver : "?") + "'");
    return audio;
}

Audio::Audio(Token) {}
Audio::~Audio() = default;

void Audio::PlayMusic(const std::filesystem::path& file, bool loop, std::function<void()> onFinished) {
    if (!m_mixer) return;
    m_mixer->DropMusic();
    const std::string key = file.string();
    MusicPtr music(Mix_LoadMUS(key.c_str()));
    if (!music) {
        if (m_mixer->badMusic.insert(key).second) {
            LogWarning(kTag, "cannot load music " + key + ": " + LoadError(file));
        }
        return;
    }
    // loops = 1 plays once; -1 repeats until stopped.
    if (Mix_PlayMusic(music.get(), loop ? -1 : 1) != 0) {
        LogWarning(kTag, "cannot play music " + key + ": " + Mix_GetError());
        return;
    }
    m_mixer->music = std::move(music);
    m_mixer->onFinished = std::move(onFinished);
}

void Audio::StopMusic() {
    if (m_mixer) m_mixer->DropMusic();
}

bool Audio::MusicPlaying() const { return m_mixer && Mix_PlayingMusic() != 0; }

void Audio::SetMusicVolume(float v01) {
    if (m_mixer) Mix_VolumeMusic(ToMixVolume(v01));
}

void Audio::PlaySound(const std::filesystem::path& file) {
    if (!m_mixer) return;
    const std::string key = file.string();
    auto it = m_mixer->sounds.find(key);
    if (it == m_mixer->sounds.end()) {
        ChunkPtr chunk(Mix_LoadWAV(key.c_str()));
        if (!chunk) LogWarning(kTag, "cannot load sound " + key + ": " + LoadError(file));
        it = m_mixer->sounds.emplace(key, std::move(chunk)).first;
    }
    if (!it->second) return;
    // All channels busy: dropping one effect beats cutting another off.
    if (Mix_PlayChannel(-1, it->second.get(), 0) < 0) LogDebug(kTag, "no free channel for " + key);
}

void Audio::SetSoundVolume(float v01) {
    if (m_mixer) Mix_Volume(-1, ToMixVolume(v01));
}

void Audio::Update() {
    if (!m_mixer || !g_musicEnded.exchange(false)) return;
    // Moved out first: the callback may well start the next track.
    std::function<void()> onFinished = std::move(m_mixer->onFinished);
    m_mixer->onFinished = nullptr;
    m_mixer->music.reset();
    if (onFinished) onFinished();
}

}  // namespace engine
