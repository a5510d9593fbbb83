#pragma once
// "LobbySettingPopup": the lobby's settings - sound effects, music and vibration switches and the
// language choice (English, Thai, Korean). The switches live only in the device preferences and are
// read anew on every opening.
#include <memory>

#include "ui/UIBase.h"

namespace ef {
class GameObject;
}

class LobbySettingPopup : public UIBase {
public:
    static constexpr const char* UI_NAME = "LobbySettingPopup";

    ef::GameObject* musicOn_Obj = nullptr;
    ef::GameObject* musicOff_Obj = nullptr;
    ef::GameObject* soundOn_Obj = nullptr;
    ef::GameObject* soundOff_Obj = nullptr;
    ef::GameObject* vibrationOn_Obj = nullptr;
    ef::GameObject* vibratitonOff_Obj = nullptr;
    ef::GameObject* imgEng = nullptr;
    ef::GameObject* imgThai = nullptr;
    ef::GameObject* imgKorea = nullptr;

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void InitializeButton();
    void SoundInit();
    void MusicInit();
    void VibrationModeInit();
    void ReflushLanguage();
    void OnClickSound();
    void OnClickMusic();
    void OnClickVibrationMode();
    void OnClickEnglish();
    void OnClickThai();
    void OnClickKorea();
};
