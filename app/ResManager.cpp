/*
 * Maps screen names to template paths and hands out templates by path, each loaded on first
 * request and then answered from the cache. A screen request goes from name to path through the
 * popup or page table, then through the cache, and last through a check that the template's root
 * really is a screen. Init has to run before screens are looked up by name, since it fills both
 * tables.
 */
#include "app/ResManager.h"

#include "app/ScreenNames.h"
#include "engine/core/Registry.h"

namespace {
ef::Register<ResManager> reg("ResManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

// The base class of every screen, by the name ui/ registers it under: the cache sits below the
// screens and knows them only by that name.
constexpr const char* SCREEN_BASE_TYPE = "UIBase";

// True when the template's root object carries a component that is a UIBase.
bool RootIsScreen(const ef::Template& t) {
    // Looked up by name on each call; while no such type is registered, every template is refused.
    const ef::TypeInfo* screen = ef::TypeRegistry::Get().Find(SCREEN_BASE_TYPE);
    const auto& json = t.json();
    auto components = json.find("components");
    if (!screen || components == json.end() || !components->is_array()) return false;
    for (const auto& c : *components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        // IsA also accepts types derived from the screen base, so a popup's own class is enough.
        // Entries without a text type, or with an unregistered one, are skipped.
        if (const ef::TypeInfo* type = ef::TypeRegistry::Get().Find(c["type"].get<std::string>()); type && type->IsA(screen))
            return true;
    }
    return false;
}
} // namespace

// An auto-created instance starts out as "ResManager_AutoCreated"; this gives it the plain name.
void ResManager::SubclassAwake() { gameObject()->name = "ResManager"; }

void ResManager::Init() {
    // Drops the cached misses as well, so a path that failed before is tried again.
    RawObjectList.clear();
    // Names and paths can differ in spelling: "BuyTriatsPopup" leads to "Popup/BuyTraitsPopup".
    // Change a key only together with its constant.
    PopupToString = {
        {ScreenNames::HEROES_POPUP, "Popup/HeroesPopup"},
        {ScreenNames::TRAITS_POPUP, "Popup/TraitsPopup"},
        {ScreenNames::STAGE_SELECT_POPUP, "Popup/StageSelectPopup"},
        {ScreenNames::BUY_TRIATS_POPUP, "Popup/BuyTraitsPopup"},
        {ScreenNames::SKILL_POPUP, "Popup/SkillPopup"},
        {ScreenNames::IN_GAME_RESULT_CONTINUE_POPUP, "Popup/InGameResultContinuePopup"},
        {ScreenNames::IN_GAME_RESULT_HOME_POPUP, "Popup/InGameResultHomePopup"},
        {ScreenNames::HEROES_BUY_POPUP, "Popup/HeroesBuyPopup"},
        {ScreenNames::GET_CHARACTER_POPUP, "Popup/GetCharacterPopup"},
        {ScreenNames::IN_GAME_SETTING_POPUP, "Popup/InGameSettingPopup"},
        {ScreenNames::LOBBY_SETTING_POPUP, "Popup/LobbySettingPopup"},
        {ScreenNames::CLOUD_SAVE_POPUP, "Popup/CloudSavePopup"},
        {ScreenNames::ENOUGH_GOLD_POPUP, "Popup/EnoughGoldPopup"},
        {ScreenNames::IN_GAME_GET_BOX_POPUP, "Popup/InGameGetBoxPopup"},
        {ScreenNames::DRAGON_EFFECT_POPUP, "Popup/DragonEffectPopup"},
        {ScreenNames::TIME_STOP_POPUP, "Popup/TimeStopPopup"},
        {ScreenNames::IN_GAME_BOSS_POPUP, "Popup/InGameBossPopup"},
        {ScreenNames::TUTORIAL_POPUP, "Popup/TutorialPopup"},
        {ScreenNames::CONFIRM_POPUP, "Popup/ConfirmPopup"},
        {ScreenNames::IN_GAME_RESULT_FAIL, "Popup/InGameResult_Fail"},
        {ScreenNames::IN_GAME_RESULT_CLEAR, "Popup/InGameResult_Clear"},
    };
    PageToString = {
        {ScreenNames::HEROES_POPUP, "Popup/HeroesPopup"},
        {ScreenNames::LOBBY_PAGE_V2, "Page/LobbyPage_v2"},
        {ScreenNames::LOBBY_PAGE, "Page/LobbyPage"},
        {ScreenNames::IN_GAME_POPUP, "Page/InGamePopup"},
    };
    // No control is registered here, so GetControlPath answers an empty path.
    ControlToString.clear();
}

std::string ResManager::Lookup(const std::unordered_map<std::string, std::string>& table, std::string_view name) {
    auto it = table.find(std::string(name));
    return it == table.end() ? std::string() : it->second;
}

std::shared_ptr<void> ResManager::GetRawObject(const std::string& ObjID) {
    // Answers whatever type was cached, where GetRawObjectWithType would give none on a mismatch.
    if (auto it = RawObjectList.find(ObjID); it != RawObjectList.end()) return it->second.resource;
    return GetRawObjectWithType<ef::Template>(ObjID);
}

std::shared_ptr<const ef::Template> ResManager::GetRawObjectConvertToUiBase(const std::string& _ObjID) {
    auto t = GetRawObjectWithType<ef::Template>(_ObjID);
    // A template that is not a screen stays cached; only this answer is null.
    if (!t || !RootIsScreen(*t)) return nullptr;
    return t;
}

std::shared_ptr<const ef::Template> ResManager::GetPopupUiBase(std::string_view _uiName) {
    return GetRawObjectConvertToUiBase(GetPopupPath(_uiName));
}

std::shared_ptr<const ef::Template> ResManager::GetPageUIBase(std::string_view _uiName) {
    return GetRawObjectConvertToUiBase(GetPagePath(_uiName));
}
