#pragma once
// The three switches both settings popups share (sound effects, music, vibration). Each is a device
// preference, default on; sound and music also mute their audio channel when off. Each switch has an
// on look and an off look, exactly one of which is shown.
#include "engine/core/GameObject.h"

enum class SettingSwitch { Sound, Music, Vibration };

namespace SettingSwitches {
// The preference key of the switch.
const char* Key(SettingSwitch which);
// Shows the stored state on the two looks and applies it to the audio channel.
void Show(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj);
// Flips the stored state, the looks and the channel.
void Flip(SettingSwitch which, ef::GameObject* onObj, ef::GameObject* offObj);
} // namespace SettingSwitches
