#pragma once
// What the lobby's and the run's settings popups share: the sound effects, music and vibration
// switches (each an on look and an off look, exactly one shown), read anew from the device
// preferences on every opening, and the registry name each popup sets at creation.
#include <memory>

#include "ui/UIBase.h"

namespace ef {
class GameObject;
}

class SettingPopupBase : public UIBase {
public:
    ef::GameObject* musicOn_Obj = nullptr;
    ef::GameObject* musicOff_Obj = nullptr;
    ef::GameObject* soundOn_Obj = nullptr;
    ef::GameObject* soundOff_Obj = nullptr;
    ef::GameObject* vibrationOn_Obj = nullptr;
    ef::GameObject* vibratitonOff_Obj = nullptr;

    void Awake() override;
    // Shows the stored switches.
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void InitializeButton();
    void SoundInit();
    void MusicInit();
    void VibrationModeInit();
    void OnClickSound();
    void OnClickMusic();
    void OnClickVibrationMode();

protected:
    explicit SettingPopupBase(const char* uiName) : uiName_(uiName) {}

private:
    const char* uiName_;
};
