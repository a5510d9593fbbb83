#include "ui/lobby/LobbySettingPopup.h"

#include "data/StringConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "ui/lobby/SettingSwitches.h"

namespace {
ef::Register<LobbySettingPopup> reg("LobbySettingPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("musicOn_Obj", &LobbySettingPopup::musicOn_Obj);
    r.Field("musicOff_Obj", &LobbySettingPopup::musicOff_Obj);
    r.Field("soundOn_Obj", &LobbySettingPopup::soundOn_Obj);
    r.Field("soundOff_Obj", &LobbySettingPopup::soundOff_Obj);
    r.Field("vibrationOn_Obj", &LobbySettingPopup::vibrationOn_Obj);
    r.Field("vibratitonOff_Obj", &LobbySettingPopup::vibratitonOff_Obj);
    r.Field("imgEng", &LobbySettingPopup::imgEng);
    r.Field("imgThai", &LobbySettingPopup::imgThai);
    r.Field("imgKorea", &LobbySettingPopup::imgKorea);
    r.Method("OnClickSound", &LobbySettingPopup::OnClickSound);
    r.Method("OnClickMusic", &LobbySettingPopup::OnClickMusic);
    r.Method("OnClickVibrationMode", &LobbySettingPopup::OnClickVibrationMode);
    r.Method("OnClickEnglish", &LobbySettingPopup::OnClickEnglish);
    r.Method("OnClickThai", &LobbySettingPopup::OnClickThai);
    r.Method("OnClickKorea", &LobbySettingPopup::OnClickKorea);
});

void ShowOnly(ef::GameObject* shown, ef::GameObject* a, ef::GameObject* b) {
    if (shown) shown->SetActive(true);
    if (a) a->SetActive(false);
    if (b) b->SetActive(false);
}
} // namespace

void LobbySettingPopup::Awake() { UIName = UI_NAME; }

void LobbySettingPopup::OnOpen(std::shared_ptr<UIData>) {
    InitializeButton();
    ReflushLanguage();
}

void LobbySettingPopup::InitializeButton() {
    SoundInit();
    MusicInit();
    VibrationModeInit();
}

void LobbySettingPopup::SoundInit() { SettingSwitches::Show(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void LobbySettingPopup::MusicInit() { SettingSwitches::Show(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void LobbySettingPopup::VibrationModeInit() {
    SettingSwitches::Show(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void LobbySettingPopup::OnClickSound() { SettingSwitches::Flip(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void LobbySettingPopup::OnClickMusic() { SettingSwitches::Flip(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void LobbySettingPopup::OnClickVibrationMode() {
    SettingSwitches::Flip(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void LobbySettingPopup::ReflushLanguage() {
    // The texts on screen have been redrawn already (StringConstants::OnChangedLanguage); only the
    // flags are this popup's own.
    switch (StringConstants::localizeType) {
    case LocalizeType::ENG: ShowOnly(imgEng, imgThai, imgKorea); break;
    case LocalizeType::THAI: ShowOnly(imgThai, imgEng, imgKorea); break;
    case LocalizeType::KOR: ShowOnly(imgKorea, imgEng, imgThai); break;
    default: break;
    }
}

void LobbySettingPopup::OnClickEnglish() {
    StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
    ReflushLanguage();
}

void LobbySettingPopup::OnClickThai() {
    StringConstants::StringTableInit(StringConstants::LANGUAGE_THAI);
    ReflushLanguage();
}

void LobbySettingPopup::OnClickKorea() {
    StringConstants::StringTableInit(StringConstants::LANGUAGE_KOREAN);
    ReflushLanguage();
}
