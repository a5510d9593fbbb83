/*
 * Forwards playback calls to the engine's single audio manager and copies the stored sound
 * preferences into it.
 */
#include "app/GameAudio.h"

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/audio/AudioManager.h"

namespace {
bool opened = false;
} // namespace

void GameAudio::Open() {
    ef::AudioManager::Get().OpenInBackground();
    opened = true;
}

void GameAudio::Close() {
    // The flag makes a second Close, or one without Open, do nothing.
    if (opened) ef::AudioManager::Get().Shutdown();
    opened = false;
}

void GameAudio::LoadSoundInfo() {
    auto& audio = ef::AudioManager::Get();
    // Preferences store "on" but the manager takes "mute", hence the negation: a missing key reads
    // true and gives mute false.
    audio.SetMusicMute(!QXPrefs::GetBool(PrefKeys::Music_State, true));
    audio.SetSoundMute(!QXPrefs::GetBool(PrefKeys::Sound_State, true));
    audio.SetMusicLevel(QXPrefs::GetInt(PrefKeys::Music_Volume, 100));
    audio.SetSoundLevel(QXPrefs::GetInt(PrefKeys::Sound_Volume, 100));
}

void GameAudio::PlaySound(std::string_view clip) { ef::AudioManager::Get().PlaySound(clip); }

void GameAudio::PlayMusic(std::string_view track) { ef::AudioManager::Get().PlayMusic(track); }
