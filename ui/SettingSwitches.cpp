/*
 * Keeps three things in step for each setting: the stored preference, the widgets and the audio
 * manager. Show and ShowVolume go from the preference to the other two; Flip and StoreVolume also
 * write the preference. Key picks the preference for a setting, and all reads and writes go
 * through it.
 */
#include "ui/SettingSwitches.h"

#include <algorithm>
#include <cmath>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/audio/AudioManager.h"
#include "engine/ui/UISlider.h"

namespace {
void ShowLooks(ef::GameObject* onObj, ef::GameObject* offObj, bool on) {
    if (onObj) onObj->SetActive(on);
    if (offObj) offObj->SetActive(!on);
}

void ApplyChannel(SettingSwitch which, bool on) {
    auto& audio = ef::AudioManager::Get();
    if (which == SettingSwitch::Sound) audio.SetSoundMute(!on);
    if (which == SettingSwitch::Music) audio.SetMusicMute(!on);
    // Vibration and the flashes have no channel: their users read the preference each time.
}

void ApplyVolume(SettingVolume which, int volume) {
    auto& audio = ef::AudioManager::Get();
    if (which == SettingVolume::Sound) audio.SetSoundLevel(volume);
    else audio.SetMusicLevel(volume);
}

// Set while a popup puts the stored volume on its slider, whose change handler would store it again.
bool showingVolume = false;
} // namespace

namespace SettingSwitches {

const char* Key(SettingSwitch which) {
    switch (which) {
    case SettingSwitch::Sound: return PrefKeys::Sound_State;
    case SettingSwitch::Music: return PrefKeys::Music_State;
    case SettingSwitch::Vibration: return PrefKeys::VibrationMode;
    case SettingSwitch::ReduceFlashes: return PrefKeys::ReduceFlashes;
    }
    // Reached only by a value outside the enumerators.
    return PrefKeys::Sound_State;
}

bool Default(SettingSwitch which) { return which != SettingSwitch::ReduceFlashes; }

bool IsOn(SettingSwitch which) { return QXPrefs::GetBool(Key(which), Default(which)); }

void Show(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj) {
    const bool on = IsOn(which);
    ShowLooks(onObj, offObj, on);
    ApplyChannel(which, on);
}

void Flip(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj) {
    const bool wasOn = IsOn(which);
    ShowLooks(onObj, offObj, !wasOn);
    ApplyChannel(which, !wasOn);
    QXPrefs::SetBool(Key(which), !wasOn);
}

const char* Key(SettingVolume which) { return which == SettingVolume::Sound ? PrefKeys::Sound_Volume : PrefKeys::Music_Volume; }

// The clamp guards against a stored number out of range: 250 reads as 100 and -5 as 0.
int Volume(SettingVolume which) { return std::clamp(QXPrefs::GetInt(Key(which), 100), 0, 100); }

void ShowVolume(SettingVolume which, ef::UISlider* slider) {
    const int volume = Volume(which);
    // Applied before the null check, so the channel gets its level even when the popup has no
    // slider.
    ApplyVolume(which, volume);
    if (!slider) return;
    // The flag has to surround set_value, because a change handler run inside that call ends up in
    // StoreVolume.
    showingVolume = true;
    slider->set_value(static_cast<float>(volume) / 100.f);
    showingVolume = false;
}

void StoreVolume(SettingVolume which, float value) {
    if (showingVolume) return;
    // Clamping comes first, so the result stays in 0..100. Halves round up: 0.375 gives 37.5 and
    // is stored as 38.
    const int volume = static_cast<int>(std::lround(std::clamp(value, 0.f, 1.f) * 100.f));
    QXPrefs::SetInt(Key(which), volume);
    ApplyVolume(which, volume);
}

} // namespace SettingSwitches
