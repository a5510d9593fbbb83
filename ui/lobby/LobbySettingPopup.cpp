/*
 * Switches the game's language from the lobby settings and shows the flag that belongs to it. A
 * language button first reloads the texts through StringConstants::StringTableInit and then calls
 * ReflushLanguage, which picks the flag from StringConstants::localizeType and not from the button
 * pressed, so the order of the two calls matters. Opening the popup runs the same method, after
 * the base class has done its own opening.
 */
#include "ui/lobby/LobbySettingPopup.h"

#include <utility>

#include "app/ScreenNames.h"
#include "data/StringConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "ui/UIManager.h"

namespace {
ef::Register<LobbySettingPopup> reg("LobbySettingPopup", [](auto& r) {
    r.template Base<SettingPopupBase>();
    r.Field("imgEng", &LobbySettingPopup::imgEng);
    r.Field("imgThai", &LobbySettingPopup::imgThai);
    r.Field("imgKorea", &LobbySettingPopup::imgKorea);
    r.Method("OnClickEnglish", &LobbySettingPopup::OnClickEnglish);
    r.Method("OnClickThai", &LobbySettingPopup::OnClickThai);
    r.Method("OnClickKorea", &LobbySettingPopup::OnClickKorea);
    r.Method("OnClickCloudSave", &LobbySettingPopup::OnClickCloudSave);
});

// The place in the call decides the result: the first object is switched on, the other two off. An
// image left unbound is skipped and the others still switch.
void ShowOnly(ef::GameObject* shown, ef::GameObject* a, ef::GameObject* b) {
    if (shown) shown->SetActive(true);
    if (a) a->SetActive(false);
    if (b) b->SetActive(false);
}
} // namespace

LobbySettingPopup::LobbySettingPopup() : SettingPopupBase(ScreenNames::LOBBY_SETTING_POPUP) {}

void LobbySettingPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    SettingPopupBase::OnOpen(std::move(InUIData));
    ReflushLanguage();
}

void LobbySettingPopup::ReflushLanguage() {
    // The texts on screen have been redrawn already (StringConstants::OnChangedLanguage); only the
    // flags are this popup's own.
    switch (StringConstants::localizeType) {
    case LocalizeType::ENG: ShowOnly(imgEng, imgThai, imgKorea); break;
    case LocalizeType::THAI: ShowOnly(imgThai, imgEng, imgKorea); break;
    case LocalizeType::KOR: ShowOnly(imgKorea, imgEng, imgThai); break;
    // Any other language value leaves the flags as they were.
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

void LobbySettingPopup::OnClickCloudSave() { UIManager::Instance()->ShowPopup(ScreenNames::CLOUD_SAVE_POPUP); }
