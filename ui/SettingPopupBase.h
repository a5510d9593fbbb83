#pragma once
// What the lobby's and the run's settings popups share: the sound effects, music, vibration and
// reduce-flashes switches (each an on look and an off look, exactly one shown) and the music and
// sound volume sliders, read anew from the device preferences on every opening, and the registry
// name each popup sets at creation.
#include <memory>

#include "ui/UIBase.h"

namespace ef {
class GameObject;
class UISlider;
}

class SettingPopupBase : public UIBase {
public:
    ef::GameObject* musicOn_Obj = nullptr;
    ef::GameObject* musicOff_Obj = nullptr;
    ef::GameObject* soundOn_Obj = nullptr;
    ef::GameObject* soundOff_Obj = nullptr;
    ef::GameObject* vibrationOn_Obj = nullptr;
    ef::GameObject* vibratitonOff_Obj = nullptr;
    ef::GameObject* reduceFlashesOn_Obj = nullptr;
    ef::GameObject* reduceFlashesOff_Obj = nullptr;
    ef::UISlider* soundVolume_slider = nullptr;
    ef::UISlider* musicVolume_slider = nullptr;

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
    void OnClickReduceFlashes();
    // The volume sliders' change handlers.
    void OnChangeSoundVolume();
    void OnChangeMusicVolume();

protected:
    explicit SettingPopupBase(const char* uiName) : uiName_(uiName) {}

private:
    const char* uiName_;
};
