/*
 * Binds three on/off switches to their pairs of objects and leaves the state to SettingSwitches.
 * Opening runs the three Init methods, which show the stored values; a click runs the matching
 * Flip. No switch state is kept here, so two popups built on this class cannot disagree.
 */
#include "ui/SettingPopupBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "ui/SettingSwitches.h"

namespace {
ef::Register<SettingPopupBase> reg("SettingPopupBase", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("musicOn_Obj", &SettingPopupBase::musicOn_Obj);
    r.Field("musicOff_Obj", &SettingPopupBase::musicOff_Obj);
    r.Field("soundOn_Obj", &SettingPopupBase::soundOn_Obj);
    r.Field("soundOff_Obj", &SettingPopupBase::soundOff_Obj);
    r.Field("vibrationOn_Obj", &SettingPopupBase::vibrationOn_Obj);
    // The registered name repeats the member's odd spelling; whatever refers to the field by name
    // has to match it.
    r.Field("vibratitonOff_Obj", &SettingPopupBase::vibratitonOff_Obj);
    r.Method("OnClickSound", &SettingPopupBase::OnClickSound);
    r.Method("OnClickMusic", &SettingPopupBase::OnClickMusic);
    r.Method("OnClickVibrationMode", &SettingPopupBase::OnClickVibrationMode);
});
} // namespace

// UIManager::Hide looks the popup up by UIName and throws when it is not listed, so the
// constructor's name must be the one it is shown under.
void SettingPopupBase::Awake() { UIName = uiName_; }

void SettingPopupBase::OnOpen(std::shared_ptr<UIData>) { InitializeButton(); }

void SettingPopupBase::InitializeButton() {
    SoundInit();
    MusicInit();
    VibrationModeInit();
}

void SettingPopupBase::SoundInit() { SettingSwitches::Show(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void SettingPopupBase::MusicInit() { SettingSwitches::Show(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void SettingPopupBase::VibrationModeInit() {
    SettingSwitches::Show(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void SettingPopupBase::OnClickSound() { SettingSwitches::Flip(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void SettingPopupBase::OnClickMusic() { SettingSwitches::Flip(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void SettingPopupBase::OnClickVibrationMode() {
    SettingSwitches::Flip(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}
