#pragma once
// Music and sound-effect playback over SDL_mixer.
//
// Clips are addressed by name: "GetCoinSound" is assets/Sound/GetCoinSound.wav (or .ogg). A clip is
// loaded on first use and kept, so playing it again costs no allocation. The music channel plays one
// looped track at a time; the sound channel plays one-shots, several at once. Neither depends on game
// time, so music keeps going while the game is paused at time scale 0.
//
// Without an audio device (or when SDL audio can't start) Init logs one line and every call after that
// is a silent no-op. Switch and volume states are still remembered so the settings screens read back
// what they set, and they take effect if a device is opened later.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct Mix_Chunk;
struct SDL_Thread;
typedef struct _Mix_Music Mix_Music;

namespace ef {

class AudioManager {
public:
    static AudioManager& Get();

    // Opens the audio device. False when there is none (logged once; later calls don't retry until Shutdown).
    bool Init();
    // Opens the audio device on a thread of its own, so a slow driver probe (ALSA looking for a card that
    // is not there can take 130 ms) never holds up the first frames. The frame loop finishes the opening
    // once the thread is done; until then every call is remembered as without a device. Where there
    // are no threads (the web build) this is Init().
    void OpenInBackground();
    // True while the background opening has not been taken up by the frame loop.
    bool IsOpening() const { return opening_; }
    // Takes up a finished background opening (called by the frame loop; cheap when there is none).
    void FinishOpening(bool wait = false);
    // Stops everything, frees every cached clip and closes the device. Switches and volumes are kept.
    void Shutdown();
    bool IsAvailable() const { return available_; }

    // --- Music channel ---
    // Plays the named track looped from its start (its LOOPSTART tag, if any); the current track keeps going
    // (and resumes when paused).
    void PlayMusic(std::string_view name);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    // 0..100, clamped.
    void SetMusicVolume(int volume);
    int MusicVolume() const { return musicVolume_; }
    // The player's music volume, 0..100 (the settings' slider), clamped: the track plays at
    // MusicVolume x MusicLevel / 100, so screens keep setting their own volume under it.
    void SetMusicLevel(int level);
    int MusicLevel() const { return musicLevel_; }
    int EffectiveMusicVolume() const { return musicVolume_ * musicLevel_ / 100; }
    // A muted channel is silent and holds no track in the mixer; the current track starts again on unmute.
    void SetMusicMute(bool mute);
    bool IsMusicMuted() const { return musicMuted_; }
    bool IsMusicPaused() const { return musicPaused_; }
    // The track asked for last (empty after StopMusic), whether or not it can be heard.
    const std::string& CurrentMusic() const { return musicName_; }
    // True while the mixer is actually streaming a track (device open, not muted, not paused).
    bool IsMusicPlaying() const;

    // The listener pause holds every sound effect, and the music too unless it ignores the pause.
    void SetListenerPaused(bool paused);
    bool IsListenerPaused() const { return listenerPaused_; }
    void SetMusicIgnoresListenerPause(bool ignore);
    bool MusicIgnoresListenerPause() const { return musicIgnoresListenerPause_; }

    // --- Sound-effect channel ---
    // Plays the named clip once. Dropped while muted or the listener is paused; the same clip started again
    // within a few milliseconds is merged into the first (a burst of pickups sounds once, not louder).
    void PlaySound(std::string_view name);
    void StopSounds();
    void SetSoundMute(bool mute);  // muting also cuts the effects that are still sounding
    bool IsSoundMuted() const { return soundMuted_; }
    void SetSoundVolume(int volume);  // 0..100, clamped
    int SoundVolume() const { return soundVolume_; }
    // The player's sound-effect volume, 0..100, over SoundVolume in the same way.
    void SetSoundLevel(int level);
    int SoundLevel() const { return soundLevel_; }
    int EffectiveSoundVolume() const { return soundVolume_ * soundLevel_ / 100; }
    // Effects sounding right now.
    int PlayingSoundCount() const;

    // Loads a clip into the cache ahead of its first use; false when it can't be found or decoded (or
    // when there is no device, since the mixer decodes to the device's format).
    bool PreloadSound(std::string_view name);
    bool PreloadMusic(std::string_view name);
    // Clips found missing are looked for again (the web page writes music into the assets folder
    // after the first screen); the wanted music starts if it has arrived.
    void ForgetMissingClips();

    // The file a clip name stands for: Sound/<name>.wav, else Sound/<name>.ogg under the assets folder;
    // empty when neither exists.
    static std::filesystem::path FindClipFile(std::string_view name);

    // Sound effects that can sound at the same time; the oldest gives way to a new one.
    static constexpr int kSoundChannels = 16;
    // The same effect started again within this many milliseconds is not started twice.
    static constexpr uint64_t kRepeatGapMs = 30;

private:
    struct SoundClip {
        Mix_Chunk* chunk = nullptr;  // null: looked for once and not loadable
        uint64_t lastStartMs = 0;
        bool started = false;
    };

    AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    SoundClip* FindSound(std::string_view name);
    Mix_Music* FindMusic(std::string_view name);
    // Brings the mixer's music in line with the requested track, mute, pause and listener pause.
    void ApplyMusic();
    void ApplyVolumes();
    void FreeClips();

    // Opens SDL audio and the mixer; the error text on failure. Touches no member but its result.
    static bool OpenDevice(std::string& error);
    // What Init does once the device is open.
    void StartMixer();

    bool initialised_ = false;
    bool available_ = false;
    bool opening_ = false;
    SDL_Thread* opener_ = nullptr;  // an SDL thread: SDL frees what it keeps per thread when it ends
    std::atomic<int> openResult_{0};  // 0 while the opener runs, 1 opened, -1 failed
    std::string openError_;           // written by the opener before openResult_, read after it

    std::map<std::string, SoundClip, std::less<>> sounds_;
    std::map<std::string, Mix_Music*, std::less<>> music_;

    std::string musicName_;
    Mix_Music* playingMusic_ = nullptr;
    int musicVolume_ = 100;
    int soundVolume_ = 100;
    int musicLevel_ = 100;
    int soundLevel_ = 100;
    bool musicMuted_ = false;
    bool soundMuted_ = false;
    bool musicPaused_ = false;
    bool listenerPaused_ = false;
    bool musicIgnoresListenerPause_ = false;
};

} // namespace ef
