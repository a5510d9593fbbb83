/*
 * Reads a switch from the preferences, then sets its looks and audio channel to match. Show leaves
 * the preference alone, while Flip stores the opposite value.
 */
#include "ui/SettingSwitches.h"

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/audio/AudioManager.h"

namespace {
// Either object may be null; the other is still set.
void ShowLooks(ef::GameObject* onObj, ef::GameObject* offObj, bool on) {
    if (onObj) onObj->SetActive(on);
    if (offObj) offObj->SetActive(!on);
}

// Channels take a mute flag, the inverse of the switch: on = true gives mute = false.
void ApplyChannel(SettingSwitch which, bool on) {
    auto& audio = ef::AudioManager::Get();
    if (which == SettingSwitch::Sound) audio.SetSoundMute(!on);
    if (which == SettingSwitch::Music) audio.SetMusicMute(!on);
    // Vibration has no channel: the haptics manager reads the preference each time it vibrates.
}
} // namespace

namespace SettingSwitches {

const char* Key(SettingSwitch which) {
    switch (which) {
    case SettingSwitch::Sound: return PrefKeys::Sound_State;
    case SettingSwitch::Music: return PrefKeys::Music_State;
    case SettingSwitch::Vibration: return PrefKeys::VibrationMode;
    }
    return PrefKeys::Sound_State;
}

void Show(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj) {
    const bool on = QXPrefs::GetBool(Key(which), true);
    ShowLooks(onObj, offObj, on);
    ApplyChannel(which, on);
}

// With nothing stored the default is true, so the first flip hides the on look, mutes the channel
// and stores false. Show must use the same default.
void Flip(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj) {
    const bool wasOn = QXPrefs::GetBool(Key(which), true);
    ShowLooks(onObj, offObj, !wasOn);
    ApplyChannel(which, !wasOn);
    QXPrefs::SetBool(Key(which), !wasOn);
}

} // namespace SettingSwitches
