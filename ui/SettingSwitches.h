#pragma once
// The switches and volumes both settings popups share. Switches: sound effects, music, vibration
// (default on; sound and music also mute their audio channel when off) and "reduce flashes and
// screen shake" (default off; the hit flashes and the flash item read it when they play). Each
// switch has an on look and an off look, exactly one of which is shown. Volumes: the player's music
// and sound-effect volume, 0..100 (default 100), shown on a 0..1 slider. All are device preferences.
#include "engine/core/GameObject.h"

namespace ef {
class UISlider;
}

enum class SettingSwitch { Sound, Music, Vibration, ReduceFlashes };
enum class SettingVolume { Sound, Music };

namespace SettingSwitches {
// The preference key of the switch, and its value when never stored.
const char* Key(SettingSwitch which);
bool Default(SettingSwitch which);
bool IsOn(SettingSwitch which);
// Shows the stored state on the two looks and applies it to the audio channel.
void Show(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj);
// Flips the stored state, the looks and the channel.
void Flip(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj);

const char* Key(SettingVolume which);
// The stored volume, 0..100.
int Volume(SettingVolume which);
// Puts the stored volume on the slider (without storing it again) and applies it to the channel.
void ShowVolume(SettingVolume which, ef::UISlider* slider);
// Stores a slider's 0..1 value as the volume and applies it.
void StoreVolume(SettingVolume which, float value);
} // namespace SettingSwitches
