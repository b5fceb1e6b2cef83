#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

// Music and sound effects. Never fails: with no audio device, audio switched
// off, or another Audio already holding the device, it logs once and every
// call is a silent no-op, so the game plays the same without sound.
class Audio {
    struct Token {};

public:
    static std::unique_ptr<Audio> Open(bool enabled = true);
    explicit Audio(Token);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool Available() const { return m_mixer != nullptr; }

    // Replaces the current track. onFinished runs from Update() when a
    // non-looping track reaches its end; stopping or replacing it is no end.
    void PlayMusic(const std::filesystem::path& file, bool loop, std::function<void()> onFinished = {});
    void StopMusic();
    bool MusicPlaying() const;
    void SetMusicVolume(float v01);

    // Sounds are loaded once and cached by path; a bad or missing file logs
    // once and then plays nothing.
    void PlaySound(const std::filesystem::path& file);
    void SetSoundVolume(float v01);

    // Main thread, once per frame: delivers the end of a track.
    void Update();

private:
    struct Mixer;
    std::unique_ptr<Mixer> m_mixer;  // null while silent
};

}  // namespace engine
