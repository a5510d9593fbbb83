/*
 * Connects the settings popups' widgets to SettingSwitches, which does the reading, storing and
 * applying. OnOpen brings the looks and sliders in line with the stored preferences, click
 * handlers flip one switch, and slider handlers store one volume. No setting is cached here, so
 * the preferences remain the only copy of the state.
 */
#include "ui/SettingPopupBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UISlider.h"
#include "ui/SettingSwitches.h"

namespace {
ef::Register<SettingPopupBase> reg("SettingPopupBase", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("musicOn_Obj", &SettingPopupBase::musicOn_Obj);
    r.Field("musicOff_Obj", &SettingPopupBase::musicOff_Obj);
    r.Field("soundOn_Obj", &SettingPopupBase::soundOn_Obj);
    r.Field("soundOff_Obj", &SettingPopupBase::soundOff_Obj);
    r.Field("vibrationOn_Obj", &SettingPopupBase::vibrationOn_Obj);
    // The key has the same spelling as the member, so whatever looks this field up by name must
    // spell it this way too.
    r.Field("vibratitonOff_Obj", &SettingPopupBase::vibratitonOff_Obj);
    r.Method("OnClickSound", &SettingPopupBase::OnClickSound);
    r.Method("OnClickMusic", &SettingPopupBase::OnClickMusic);
    r.Method("OnClickVibrationMode", &SettingPopupBase::OnClickVibrationMode);
    r.Field("reduceFlashesOn_Obj", &SettingPopupBase::reduceFlashesOn_Obj);
    r.Field("reduceFlashesOff_Obj", &SettingPopupBase::reduceFlashesOff_Obj);
    r.Field("soundVolume_slider", &SettingPopupBase::soundVolume_slider);
    r.Field("musicVolume_slider", &SettingPopupBase::musicVolume_slider);
    r.Method("OnClickReduceFlashes", &SettingPopupBase::OnClickReduceFlashes);
    r.Method("OnChangeSoundVolume", &SettingPopupBase::OnChangeSoundVolume);
    r.Method("OnChangeMusicVolume", &SettingPopupBase::OnChangeMusicVolume);
});
} // namespace

// uiName_ is a bare pointer kept since construction, so its string must still exist here; a
// literal does. UIManager looks the popup up by UIName when it closes.
void SettingPopupBase::Awake() { UIName = uiName_; }

void SettingPopupBase::OnOpen(std::shared_ptr<UIData>) { InitializeButton(); }

// More than a repaint: it also applies the stored mutes and volumes to the audio manager. A look
// or slider left null is skipped, while its setting is still applied.
void SettingPopupBase::InitializeButton() {
    SoundInit();
    MusicInit();
    VibrationModeInit();
    SettingSwitches::Show(SettingSwitch::ReduceFlashes, reduceFlashesOn_Obj, reduceFlashesOff_Obj);
    SettingSwitches::ShowVolume(SettingVolume::Sound, soundVolume_slider);
    SettingSwitches::ShowVolume(SettingVolume::Music, musicVolume_slider);
}

void SettingPopupBase::SoundInit() { SettingSwitches::Show(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void SettingPopupBase::MusicInit() { SettingSwitches::Show(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void SettingPopupBase::VibrationModeInit() {
    SettingSwitches::Show(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

// Flip takes the current state from the preference, not from which look is visible, so a missing
// look object cannot turn the switch the wrong way.
void SettingPopupBase::OnClickSound() { SettingSwitches::Flip(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void SettingPopupBase::OnClickMusic() { SettingSwitches::Flip(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void SettingPopupBase::OnClickVibrationMode() {
    SettingSwitches::Flip(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void SettingPopupBase::OnClickReduceFlashes() {
    SettingSwitches::Flip(SettingSwitch::ReduceFlashes, reduceFlashesOn_Obj, reduceFlashesOff_Obj);
}

// The slider's 0..1 value is stored as a whole percentage, for example 0.25 as 25. StoreVolume
// ignores calls made while ShowVolume is setting the slider.
void SettingPopupBase::OnChangeSoundVolume() {
    if (soundVolume_slider) SettingSwitches::StoreVolume(SettingVolume::Sound, soundVolume_slider->value());
}

void SettingPopupBase::OnChangeMusicVolume() {
    if (musicVolume_slider) SettingSwitches::StoreVolume(SettingVolume::Music, musicVolume_slider->value());
}
