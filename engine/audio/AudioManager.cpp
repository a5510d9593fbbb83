/*
 * Keeps one game-wide audio state over SDL_mixer: looping music and short sound effects, loaded by
 * name from the assets' Sound folder on first use. Setters store what the game wants, then
 * ApplyMusic or ApplyVolumes brings the mixer into line; both do nothing until the device is open,
 * so requests made earlier take effect from StartMixer. The device opens either at once or on a
 * thread, whose result FinishOpening collects at the end of a frame, in Init or in Shutdown.
 * Without a device the calls stay usable and the game is silent.
 */
#include "engine/audio/AudioManager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <system_error>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace ef {
namespace {

// Maps 0..100 to the mixer's 0..128; adding 50 before the division rounds to nearest, so 50 gives
// 6450 / 100 = 64 and 1 gives 178 / 100 = 1 instead of fading to 0 early.
int ToMixVolume(int volume) { return (volume * MIX_MAX_VOLUME + 50) / 100; }

} // namespace

AudioManager& AudioManager::Get() {
    // Never destroyed: it may outlive SDL at exit, and Shutdown is the place to free the mixer.
    static AudioManager* instance = new AudioManager();
    return *instance;
}

AudioManager::AudioManager() { musicName_.reserve(64); }

// The frame loop takes up a background opening as soon as it is done.
FrameModule audioModule("audio", [] { FrameHooks::Add(Phase::EndOfFrame, [] { AudioManager::Get().FinishOpening(); }); });

// May run on the opener thread, so it reports only through its result and `error` and leaves the
// manager's members and the log alone. A failure at the second step undoes the first, leaving
// nothing open.
bool AudioManager::OpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device, the game plays silently (") + SDL_GetError() + ")";
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; OGG support is optional
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("can't open the audio device, the game plays silently (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void AudioManager::StartMixer() {
    Mix_AllocateChannels(kSoundChannels);
    // Must be set before the two calls below, which return at once while it is false.
    available_ = true;
    ApplyVolumes();
    ApplyMusic();  // a track asked for while the device was opening starts now
}

// Later calls return the first call's outcome, after waiting for a background opening still under
// way. A failed opening is not retried until Shutdown has cleared `initialised_`.
bool AudioManager::Init() {
    if (initialised_) {
        FinishOpening(true);
        return available_;
    }
    initialised_ = true;
    std::string error;
    if (!OpenDevice(error)) {
        Log::Warning("Audio: " + error);
        return false;
    }
    StartMixer();
    return true;
}

void AudioManager::OpenInBackground() {
#ifdef __EMSCRIPTEN__
    Init();
#else
    if (initialised_) return;
    initialised_ = true;
    opening_ = true;
    // 0 means still opening, 1 open, -1 failed. It is reset before the thread starts, so an old
    // result can't be taken for the new one.
    openResult_.store(0);
    opener_ = SDL_CreateThread(
        [](void* self) -> int {
            auto& audio = *static_cast<AudioManager*>(self);
            std::string error;
            const bool ok = OpenDevice(error);
            audio.openError_ = std::move(error);
            // Stored last, with release order: whoever reads a non-zero result with acquire also
            // sees the finished `openError_`.
            audio.openResult_.store(ok ? 1 : -1, std::memory_order_release);
            return 0;
        },
        "AudioOpen", this);
    if (!opener_) {  // no thread to be had: open it here
        opening_ = false;
        // Init would otherwise take its "already initialised" path and never open the device.
        initialised_ = false;
        Init();
    }
#endif
}

// Without `wait` it returns while the thread is still working, so a frame is not held up. The
// mixer is started here, on the caller's thread, which keeps the clip maps and music state off the
// opener thread.
void AudioManager::FinishOpening(bool wait) {
    if (!opening_) return;
    if (!wait && openResult_.load(std::memory_order_acquire) == 0) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    opening_ = false;
    if (openResult_.load(std::memory_order_acquire) > 0) StartMixer();
    else Log::Warning("Audio: " + openError_);
}

void AudioManager::Shutdown() {
    // Quitting within the first moments: the opener must be done before SDL audio is closed.
    FinishOpening(true);
    if (available_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // Clips are freed after playback has halted and before the mixer closes.
        FreeClips();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    sounds_.clear();
    music_.clear();
    playingMusic_ = nullptr;
    musicName_.clear();
    musicPaused_ = false;
    available_ = false;
    // Lets a later Init open the device again; volumes, mutes and the listener pause keep their
    // values.
    initialised_ = false;
}

void AudioManager::FreeClips() {
    for (auto& [name, clip] : sounds_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        clip.chunk = nullptr;
    }
    for (auto& [name, music] : music_) {
        if (music) Mix_FreeMusic(music);
        music = nullptr;
    }
}

// Returns an empty path when neither file exists; .wav wins if both do. The extension is appended,
// not substituted, so "step.01" looks for "step.01.wav".
std::filesystem::path AudioManager::FindClipFile(std::string_view name) {
    if (name.empty()) return {};
    std::error_code ec;
    const std::filesystem::path base = Paths::AssetsDir() / "Sound" / std::string(name);
    for (const char* extension : {".wav", ".ogg"}) {
        std::filesystem::path file = base;
        file += extension;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

// The result is never null, but its `chunk` is when the clip couldn't be loaded.
AudioManager::SoundClip* AudioManager::FindSound(std::string_view name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return &it->second;
    // First use of this name: load it, or remember that it can't be loaded so the miss is logged once.
    SoundClip clip;
    const std::filesystem::path file = FindClipFile(name);
    if (file.empty()) {
        Log::Warning("Audio: missing sound \"Sound/" + std::string(name) + "\" (no " + std::string(name) + ".wav or .ogg in " +
                     (Paths::AssetsDir() / "Sound").string() + ")");
    } else if (clip.chunk = Mix_LoadWAV(file.c_str()); !clip.chunk) {
        Log::Warning("Audio: can't load sound " + file.string() + ": " + Mix_GetError());
    }
    return &sounds_.emplace(std::string(name), clip).first->second;
}

// A failed load is stored as null, so ApplyMusic can ask for the same name repeatedly without
// searching the disk or logging again.
Mix_Music* AudioManager::FindMusic(std::string_view name) {
    if (auto it = music_.find(name); it != music_.end()) return it->second;
    Mix_Music* music = nullptr;
    const std::filesystem::path file = FindClipFile(name);
    if (file.empty()) {
        Log::Warning("Audio: missing music \"Sound/" + std::string(name) + "\" (no " + std::string(name) + ".wav or .ogg in " +
                     (Paths::AssetsDir() / "Sound").string() + ")");
    } else if (music = Mix_LoadMUS(file.c_str()); !music) {
        Log::Warning("Audio: can't load music " + file.string() + ": " + Mix_GetError());
    }
    music_.emplace(std::string(name), music);
    return music;
}

bool AudioManager::PreloadSound(std::string_view name) {
    if (!available_) return false;
    return FindSound(name)->chunk != nullptr;
}

bool AudioManager::PreloadMusic(std::string_view name) {
    if (!available_) return false;
    return FindMusic(name) != nullptr;
}

// Drops only the remembered failures, so those names are looked up afresh on next use. ApplyMusic
// then retries the wanted track at once if it was among them; a track already playing carries on.
void AudioManager::ForgetMissingClips() {
    std::erase_if(music_, [](const auto& entry) { return entry.second == nullptr; });
    std::erase_if(sounds_, [](const auto& entry) { return entry.second.chunk == nullptr; });
    ApplyMusic();
}

// ---------------------------------------------------------------- music

void AudioManager::PlayMusic(std::string_view name) {
    if (name != musicName_) {
        musicName_.assign(name);
    }
    musicPaused_ = false;
    ApplyMusic();
}

void AudioManager::StopMusic() {
    musicName_.clear();
    musicPaused_ = false;
    ApplyMusic();
}

void AudioManager::PauseMusic() {
    musicPaused_ = true;
    ApplyMusic();
}

void AudioManager::ResumeMusic() {
    musicPaused_ = false;
    ApplyMusic();
}

void AudioManager::SetMusicVolume(int volume) {
    musicVolume_ = std::clamp(volume, 0, 100);
    ApplyVolumes();
}

void AudioManager::SetMusicLevel(int level) {
    musicLevel_ = std::clamp(level, 0, 100);
    ApplyVolumes();
}

void AudioManager::SetSoundLevel(int level) {
    soundLevel_ = std::clamp(level, 0, 100);
    ApplyVolumes();
}

// Muting halts the track rather than silencing it, so unmuting starts it again from its loop
// start.
void AudioManager::SetMusicMute(bool mute) {
    musicMuted_ = mute;
    ApplyMusic();
}

bool AudioManager::IsMusicPlaying() const {
    return available_ && playingMusic_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// Mix_Pause covers the effect channels only; music is held or resumed by ApplyMusic, which also
// weighs `musicIgnoresListenerPause_`.
void AudioManager::SetListenerPaused(bool paused) {
    listenerPaused_ = paused;
    if (available_) {
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }
    ApplyMusic();
}

void AudioManager::SetMusicIgnoresListenerPause(bool ignore) {
    musicIgnoresListenerPause_ = ignore;
    ApplyMusic();
}

// Compares the wanted state with what the mixer is doing and changes only the difference, so it
// can be called after any setter.
void AudioManager::ApplyMusic() {
    if (!available_) return;
    Mix_Music* wanted = (musicName_.empty() || musicMuted_) ? nullptr : FindMusic(musicName_);
    if (!wanted) {
        if (playingMusic_) Mix_HaltMusic();
        playingMusic_ = nullptr;
        return;
    }
    // Paused music still counts as playing for Mix_PlayingMusic, so a pause doesn't lead to a
    // restart here.
    if (wanted != playingMusic_ || !Mix_PlayingMusic()) {
        // A track with loop tags keeps a short lead-in before its loop (so the codec has context there);
        // the first pass starts at the loop, on the downbeat, like every repeat after it.
        const double loopStart = std::max(0.0, Mix_GetMusicLoopStartTime(wanted));
        if (Mix_FadeInMusicPos(wanted, -1, 0, loopStart) != 0) {
            Log::Warning("Audio: can't play music \"" + musicName_ + "\": " + Mix_GetError());
            // Forgetting the track makes the next ApplyMusic try again.
            playingMusic_ = nullptr;
            return;
        }
        playingMusic_ = wanted;
    }
    // Checked after a start as well, so a track begun during a pause is held straight away.
    const bool hold = musicPaused_ || (listenerPaused_ && !musicIgnoresListenerPause_);
    if (hold && !Mix_PausedMusic()) Mix_PauseMusic();
    else if (!hold && Mix_PausedMusic()) Mix_ResumeMusic();
}

void AudioManager::ApplyVolumes() {
    if (!available_) return;
    Mix_VolumeMusic(ToMixVolume(EffectiveMusicVolume()));
    Mix_Volume(-1, ToMixVolume(EffectiveSoundVolume()));
}

// ---------------------------------------------------------------- sound effects

void AudioManager::PlaySound(std::string_view name) {
    // Effects asked for now are dropped, not queued, and their clips aren't loaded.
    if (!available_ || soundMuted_ || listenerPaused_ || EffectiveSoundVolume() == 0) return;
    SoundClip* clip = FindSound(name);
    if (!clip->chunk) return;
    const uint64_t now = SDL_GetTicks64();
    // Limits how often one clip can start. A refused request leaves `lastStartMs` alone, so a
    // sound asked for every frame still repeats once the gap has passed. `started` lets the very
    // first play through.
    if (clip->started && now - clip->lastStartMs < kRepeatGapMs) return;
    int channel = Mix_PlayChannel(-1, clip->chunk, 0);
    if (channel < 0) {
        // Every channel is busy: the oldest effect gives way.
        if (const int oldest = Mix_GroupOldest(-1); oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, clip->chunk, 0);
        }
    }
    if (channel >= 0) {
        clip->lastStartMs = now;
        clip->started = true;
    }
}

void AudioManager::StopSounds() {
    if (available_) Mix_HaltChannel(-1);
}

// Unmuting doesn't bring back the effects that were halted.
void AudioManager::SetSoundMute(bool mute) {
    soundMuted_ = mute;
    if (mute) StopSounds();
}

void AudioManager::SetSoundVolume(int volume) {
    soundVolume_ = std::clamp(volume, 0, 100);
    ApplyVolumes();
}

// Paused channels are counted too.
int AudioManager::PlayingSoundCount() const { return available_ ? Mix_Playing(-1) : 0; }

} // namespace ef
