// The audio manager stays harmless without a device, finds and loads every clip the game names, and its
// switches really stop playback. The clips themselves are checked as waveforms, since nobody listens in CI.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioManager.h"
#include "engine/core/Paths.h"

namespace {

using ef::AudioManager;

struct ClipCase {
    const char* name;
    bool music;
};

// Every sound effect and music track the game plays by name.
const ClipCase kClips[] = {
    {"AbilityDownSound", false}, {"AbilityUpSound", false}, {"ArrowRainSound", false},
    {"DaggerEffectSound", false}, {"FireballSound", false},  {"GetBoxSound", false},
    {"GetCoinSound", false},     {"GetExpSound", false},    {"GetHeroSound", false},
    {"LevelUpScrollSound", false}, {"SnakeSound", false},   {"StoneCrashSound", false},
    {"TouchSound", false},       {"WebSound", false},       {"LobbyBGM", true},
    {"StageBGM_01", true},       {"StageBGM_02", true},     {"StageBGM_03", true},
    {"StageBGM_04", true},       {"StageBGM_05", true},     {"BossBGM", true},
};

struct Wave {
    int rate = 0;
    std::vector<double> samples;
};

// 16-bit mono PCM only: anything else is a fault of the generator.
std::optional<Wave> LoadMono16(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) return std::nullopt;
    Wave wave;
    if (spec.format == AUDIO_S16LSB && spec.channels == 1) {
        wave.rate = spec.freq;
        const auto* pcm = reinterpret_cast<const int16_t*>(data);
        for (Uint32 i = 0; i < bytes / 2; ++i) wave.samples.push_back(pcm[i] / 32768.0);
    }
    SDL_FreeWAV(data);
    if (wave.samples.empty()) return std::nullopt;
    return wave;
}

// A music track as the game hears it: the decoded samples and the loop the player jumps around in.
struct Track {
    Wave wave;
    size_t loopStart = 0;
    size_t loopLength = 0;
};

// Mono Ogg Vorbis with LOOPSTART/LOOPLENGTH tags (in samples) inside the decoded length.
std::optional<Track> LoadLoopedOgg(const std::filesystem::path& file) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) return std::nullopt;
    Track track;
    const vorbis_info* info = ov_info(&vf, -1);
    long long start = -1, length = -1;
    if (const vorbis_comment* tags = ov_comment(&vf, -1)) {
        for (int i = 0; i < tags->comments; ++i) {
            const char* tag = tags->user_comments[i];
            if (std::strncmp(tag, "LOOPSTART=", 10) == 0) start = std::atoll(tag + 10);
            if (std::strncmp(tag, "LOOPLENGTH=", 11) == 0) length = std::atoll(tag + 11);
        }
    }
    if (info && info->channels == 1) {
        track.wave.rate = static_cast<int>(info->rate);
        float** pcm = nullptr;
        int section = 0;
        for (long n; (n = ov_read_float(&vf, &pcm, 4096, &section)) > 0;) {
            track.wave.samples.insert(track.wave.samples.end(), pcm[0], pcm[0] + n);
        }
    }
    ov_clear(&vf);
    if (track.wave.samples.empty() || start < 0 || length <= 0 ||
        static_cast<size_t>(start + length) > track.wave.samples.size()) {
        return std::nullopt;
    }
    track.loopStart = static_cast<size_t>(start);
    track.loopLength = static_cast<size_t>(length);
    return track;
}

double Peak(const std::vector<double>& s) {
    double peak = 0.0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    return peak;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAssets_ = ef::Paths::AssetsDir();
        ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) savedDriver_ = driver;
        AudioManager::Get().Shutdown();
    }
    void TearDown() override {
        AudioManager& audio = AudioManager::Get();
        audio.Shutdown();
        audio.SetMusicMute(false);
        audio.SetSoundMute(false);
        audio.SetMusicVolume(100);
        audio.SetSoundVolume(100);
        audio.SetListenerPaused(false);
        audio.SetMusicIgnoresListenerPause(false);
        if (savedDriver_) setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        ef::Paths::SetAssetsDir(savedAssets_);
    }
    // The dummy driver is a real device that plays into nothing, so the mixer's state can be observed.
    static bool OpenDummyDevice() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return AudioManager::Get().Init();
    }

private:
    std::filesystem::path savedAssets_;
    std::optional<std::string> savedDriver_;
};

TEST_F(AudioTest, WithoutADeviceEveryCallIsHarmless) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioManager& audio = AudioManager::Get();
    EXPECT_FALSE(audio.Init());
    EXPECT_FALSE(audio.Init());  // no retry and no second log line
    EXPECT_FALSE(audio.IsAvailable());

    audio.PlayMusic("LobbyBGM");
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.SetMusicVolume(50);
    audio.PlaySound("GetCoinSound");
    audio.PlaySound("NoSuchSound");
    audio.SetListenerPaused(true);
    audio.SetListenerPaused(false);
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.PlayingSoundCount(), 0);
    EXPECT_FALSE(audio.PreloadSound("GetCoinSound"));

    // The switches are remembered for the settings screens.
    audio.SetMusicMute(true);
    audio.SetSoundMute(true);
    EXPECT_TRUE(audio.IsMusicMuted());
    EXPECT_TRUE(audio.IsSoundMuted());
    EXPECT_EQ(audio.MusicVolume(), 50);
    EXPECT_EQ(audio.CurrentMusic(), "LobbyBGM");
}

TEST_F(AudioTest, ABackgroundOpeningKeepsWhatWasAskedMeanwhileAndTheFrameLoopTakesItUp) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioManager& audio = AudioManager::Get();
    audio.OpenInBackground();
    // Asked for before the device is there: remembered, started once the opening is taken up.
    audio.SetMusicVolume(40);
    audio.PlayMusic("LobbyBGM");
    for (int i = 0; i < 500 && audio.IsOpening(); ++i) {
        audio.FinishOpening();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(audio.IsOpening()) << "the opener never finished";
    EXPECT_TRUE(audio.IsAvailable());
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.MusicVolume(), 40);

    // Shutting down while the opener still runs waits for it, and leaves nothing open.
    audio.Shutdown();
    audio.OpenInBackground();
    audio.Shutdown();
    EXPECT_FALSE(audio.IsOpening());
    EXPECT_FALSE(audio.IsAvailable());
}

TEST_F(AudioTest, EveryEffectIsAHealthyWaveform) {
    for (const ClipCase& clip : kClips) {
        if (clip.music) continue;
        SCOPED_TRACE(clip.name);
        const std::filesystem::path file = AudioManager::FindClipFile(clip.name);
        ASSERT_FALSE(file.empty()) << "no Sound/" << clip.name << " in " << EMBERFIELD_SOURCE_ASSETS;
        const std::optional<Wave> wave = LoadMono16(file);
        ASSERT_TRUE(wave) << file << " is not a 16-bit mono WAV";
        const std::vector<double>& s = wave->samples;
        const double seconds = static_cast<double>(s.size()) / wave->rate;
        EXPECT_LT(Peak(s), 0.98) << "clipping";
        EXPECT_GT(Peak(s), 0.2) << "nearly silent";
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 1.0);
        // One-shots start and end on silence.
        EXPECT_LT(std::fabs(s.front()), 0.01);
        EXPECT_LT(std::fabs(s.back()), 0.01);
    }
}

TEST_F(AudioTest, EveryThemeIsAHealthySeamlessLoop) {
    for (const ClipCase& clip : kClips) {
        if (!clip.music) continue;
        SCOPED_TRACE(clip.name);
        const std::filesystem::path file = AudioManager::FindClipFile(clip.name);
        ASSERT_FALSE(file.empty()) << "no Sound/" << clip.name << " in " << EMBERFIELD_SOURCE_ASSETS;
        ASSERT_EQ(file.extension(), ".ogg") << "music is shipped as Ogg Vorbis";
        const std::optional<Track> track = LoadLoopedOgg(file);
        ASSERT_TRUE(track) << file << " is not a mono Ogg Vorbis file with its loop tagged inside it";
        const std::vector<double>& s = track->wave.samples;
        const std::vector<double> loop(s.begin() + static_cast<long>(track->loopStart),
                                       s.begin() + static_cast<long>(track->loopStart + track->loopLength));
        EXPECT_LT(Peak(s), 0.98) << "clipping";
        EXPECT_GT(Peak(s), 0.2) << "nearly silent";
        // All themes sit at the same loudness, so switching tracks doesn't jump in level.
        double energy = 0.0;
        for (double x : loop) energy += x * x;
        const double rmsDb = 10.0 * std::log10(energy / static_cast<double>(loop.size()));
        EXPECT_NEAR(rmsDb, -15.0, 1.5);
        // Themes run through their sections for a minute and a half before they repeat (the boss theme,
        // heard for a fight, at least for most of one).
        const double seconds = static_cast<double>(loop.size()) / track->wave.rate;
        EXPECT_GE(seconds, std::string_view(clip.name) == "BossBGM" ? 45.0 : 90.0);
        EXPECT_LE(seconds, 180.0);
        // Seamless loop: the step from the loop's last sample back to its first is no bigger than the steps
        // around it, so the jump doesn't click.
        double local = 0.0;
        for (size_t i = 1; i < 64; ++i) {
            local = std::max({local, std::fabs(loop[i] - loop[i - 1]),
                              std::fabs(loop[loop.size() - i] - loop[loop.size() - i - 1])});
        }
        EXPECT_LE(std::fabs(loop.front() - loop.back()), 1.5 * local + 1e-4);
        // The player jumps from the loop's end to its start, so what the file holds after the end must be the
        // start again, and what it holds before the start the end: a loop tag a few samples off would put a
        // gap or a stutter into every repeat. The codec's noise differs between the copies, so the test is
        // that the copies line up best at no offset at all.
        const size_t end = track->loopStart + track->loopLength;
        constexpr long kSpan = 2048, kMaxLag = 400;
        ASSERT_GE(s.size() - end, static_cast<size_t>(kSpan + kMaxLag)) << "too little after the loop's end";
        ASSERT_GE(track->loopStart, static_cast<size_t>(kSpan + kMaxLag)) << "too little before the loop's start";
        auto mismatch = [&](long lag) {
            double diff = 0.0;
            for (long i = 0; i < kSpan; ++i) {
                diff += std::pow(s[end + i + lag] - s[track->loopStart + i], 2.0);
                diff += std::pow(s[track->loopStart - 1 - i + lag] - s[end - 1 - i], 2.0);
            }
            return diff;
        };
        long bestLag = 0;
        for (long lag = -kMaxLag; lag <= kMaxLag; ++lag) {
            if (mismatch(lag) < mismatch(bestLag)) bestLag = lag;
        }
        EXPECT_EQ(bestLag, 0) << "the loop points are " << bestLag << " samples away from where the music repeats";
    }
}

// What the mixer really plays across the seam, captured from a device at the track's own rate and
// format (so nothing is resampled): the end of the loop runs straight into its start, sample for sample.
TEST_F(AudioTest, TheMixerPlaysTheLoopSeamWithoutAGap) {
    const std::filesystem::path file = AudioManager::FindClipFile("BossBGM");
    const std::optional<Track> track = LoadLoopedOgg(file);
    ASSERT_TRUE(track);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    if (Mix_OpenAudio(track->wave.rate, AUDIO_S16SYS, 1, 512) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "can't open the dummy device: " << Mix_GetError();
    }
    struct Capture {
        std::mutex lock;
        std::vector<int16_t> samples;
    } capture;
    Mix_SetPostMix(
        [](void* user, Uint8* stream, int bytes) {
            auto* into = static_cast<Capture*>(user);
            const auto* pcm = reinterpret_cast<const int16_t*>(stream);
            std::lock_guard<std::mutex> hold(into->lock);
            into->samples.insert(into->samples.end(), pcm, pcm + bytes / 2);
        },
        &capture);
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    const size_t before = track->wave.rate / 10;  // start this far ahead of the loop's end
    const size_t wanted = 3 * before;
    const size_t end = track->loopStart + track->loopLength;
    ASSERT_EQ(Mix_FadeInMusicPos(music, -1, 0, static_cast<double>(end - before) / track->wave.rate), 0);
    for (int waited = 0; waited < 5000; waited += 10) {
        {
            std::lock_guard<std::mutex> hold(capture.lock);
            if (capture.samples.size() >= wanted + 4096) break;
        }
        SDL_Delay(10);
    }
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    std::lock_guard<std::mutex> hold(capture.lock);
    // The device may have mixed silence before the track started.
    size_t first = 0;
    while (first < capture.samples.size() && capture.samples[first] == 0) ++first;
    ASSERT_GE(capture.samples.size() - first, wanted) << "the dummy device didn't play long enough";
    const std::vector<double>& s = track->wave.samples;
    int worst = 0;
    for (size_t i = 0; i < wanted; ++i) {
        const size_t at = i < before ? end - before + i : track->loopStart + (i - before);
        const int expected = static_cast<int>(std::clamp(std::floor(s[at] * 32768.0 + 0.5), -32768.0, 32767.0));
        worst = std::max(worst, std::abs(capture.samples[first + i] - expected));
    }
    EXPECT_LE(worst, 2) << "what plays across the loop's seam is not the loop's end followed by its start";
}

TEST_F(AudioTest, EveryClipLoadsIntoTheMixer) {
    if (!OpenDummyDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioManager& audio = AudioManager::Get();
    for (const ClipCase& clip : kClips) {
        EXPECT_TRUE(clip.music ? audio.PreloadMusic(clip.name) : audio.PreloadSound(clip.name)) << clip.name;
    }
    // The mixer reads the themes' loop tags, so a repeat jumps over the lead-in and run-out around the loop.
    for (const ClipCase& clip : kClips) {
        if (!clip.music) continue;
        SCOPED_TRACE(clip.name);
        const std::filesystem::path file = AudioManager::FindClipFile(clip.name);
        const std::optional<Track> track = LoadLoopedOgg(file);
        ASSERT_TRUE(track);
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        const double rate = track->wave.rate;
        EXPECT_NEAR(Mix_GetMusicLoopStartTime(music), track->loopStart / rate, 1e-3);
        EXPECT_NEAR(Mix_GetMusicLoopLengthTime(music), track->loopLength / rate, 1e-3);
        EXPECT_NEAR(Mix_MusicDuration(music), track->wave.samples.size() / rate, 1e-3);
        Mix_FreeMusic(music);
    }
    EXPECT_FALSE(audio.PreloadSound("NoSuchSound"));
    EXPECT_FALSE(audio.PreloadMusic("NoSuchMusic"));
    audio.PlaySound("NoSuchSound");  // a miss is quiet
    EXPECT_EQ(audio.PlayingSoundCount(), 0);
}

TEST_F(AudioTest, SoundMuteStopsPlayback) {
    if (!OpenDummyDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioManager& audio = AudioManager::Get();
    audio.PlaySound("GetBoxSound");
    EXPECT_EQ(audio.PlayingSoundCount(), 1);

    audio.SetSoundMute(true);  // cuts what is sounding and drops new effects
    EXPECT_EQ(audio.PlayingSoundCount(), 0);
    audio.PlaySound("GetHeroSound");
    EXPECT_EQ(audio.PlayingSoundCount(), 0);

    audio.SetSoundMute(false);
    audio.PlaySound("GetHeroSound");
    EXPECT_EQ(audio.PlayingSoundCount(), 1);

    audio.SetListenerPaused(true);  // effects are held and new ones dropped
    audio.PlaySound("StoneCrashSound");
    EXPECT_EQ(audio.PlayingSoundCount(), 1);
}

TEST_F(AudioTest, MusicFollowsMutePauseAndListenerPause) {
    if (!OpenDummyDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioManager& audio = AudioManager::Get();
    audio.PlayMusic("LobbyBGM");
    EXPECT_TRUE(audio.IsMusicPlaying());

    audio.SetMusicMute(true);
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PlayMusic("StageBGM_01");  // remembered while muted
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.SetMusicMute(false);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "StageBGM_01");

    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());

    // Run music is set to play on through the listener pause; other music holds.
    audio.SetListenerPaused(true);
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.SetMusicIgnoresListenerPause(true);
    EXPECT_TRUE(audio.IsMusicPlaying());

    audio.SetMusicVolume(50);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.SetMusicVolume(250);
    EXPECT_EQ(audio.MusicVolume(), 100);

    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_TRUE(audio.CurrentMusic().empty());
}

TEST_F(AudioTest, BossThemeTakesOverTheStream) {
    if (!OpenDummyDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioManager& audio = AudioManager::Get();
    audio.PlayMusic("StageBGM_01");
    const double stageLoop = Mix_GetMusicLoopLengthTime(nullptr);
    audio.PlayMusic("BossBGM");
    EXPECT_TRUE(audio.IsMusicPlaying());
    const double bossLoop = Mix_GetMusicLoopLengthTime(nullptr);
    EXPECT_GE(bossLoop, 45.0) << "the mixer streams the boss theme, looped";
    EXPECT_NE(bossLoop, stageLoop);
    // It starts at its loop, not in the lead-in before it (the dummy device plays on in real time).
    const double loopStart = Mix_GetMusicLoopStartTime(nullptr);
    EXPECT_GT(loopStart, 0.0);
    EXPECT_GE(Mix_GetMusicPosition(nullptr), loopStart - 1e-3);
    EXPECT_LT(Mix_GetMusicPosition(nullptr), loopStart + 0.5);
}

} // namespace

// The web page writes the stage music into the assets folder after the first screen: a track asked
// for before it arrived starts once the folder is looked at again, and not before.
TEST_F(AudioTest, MusicThatArrivesLateStartsWhenTheMissesAreForgotten) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ef-audio-late-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sound");
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { std::error_code ec; fs::remove_all(dir, ec); }
    } cleanup{dir};
    ef::Paths::SetAssetsDir(dir);
    if (!OpenDummyDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioManager& audio = AudioManager::Get();
    audio.PlayMusic("StageBGM_01");
    EXPECT_FALSE(audio.IsMusicPlaying()) << "nothing to play yet";
    fs::copy_file(fs::path(EMBERFIELD_SOURCE_ASSETS) / "Sound" / "StageBGM_01.ogg", dir / "Sound" / "StageBGM_01.ogg");
    audio.ResumeMusic();
    EXPECT_FALSE(audio.IsMusicPlaying()) << "a miss is remembered (no file search every frame)";
    audio.ForgetMissingClips();
    EXPECT_TRUE(audio.IsMusicPlaying()) << "the track that arrived starts";
    EXPECT_EQ(audio.CurrentMusic(), "StageBGM_01");
}
