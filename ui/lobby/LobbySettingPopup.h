#pragma once
// The lobby's settings popup (ScreenNames::LOBBY_SETTING_POPUP): the sound effects, music and
// vibration switches of SettingPopupBase and the language choice (English, Thai, Korean).
#include <memory>

#include "ui/SettingPopupBase.h"

class LobbySettingPopup : public SettingPopupBase {
public:
    ef::GameObject* imgEng = nullptr;
    ef::GameObject* imgThai = nullptr;
    ef::GameObject* imgKorea = nullptr;

    LobbySettingPopup();
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void ReflushLanguage();
    void OnClickEnglish();
    void OnClickThai();
    void OnClickKorea();
    // Opens "Cloud save" over this popup.
    void OnClickCloudSave();
};
