#include "app/ResManager.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<ResManager> reg("ResManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

// The base class of every screen, by the name ui/ registers it under: the cache sits below the
// screens and knows them only by that name.
constexpr const char* SCREEN_BASE_TYPE = "UIBase";

// True when the template's root object carries a component that is a UIBase.
bool RootIsScreen(const ef::Template& t) {
    const ef::TypeInfo* screen = ef::TypeRegistry::Get().Find(SCREEN_BASE_TYPE);
    const auto& json = t.json();
    auto components = json.find("components");
    if (!screen || components == json.end() || !components->is_array()) return false;
    for (const auto& c : *components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        if (const ef::TypeInfo* type = ef::TypeRegistry::Get().Find(c["type"].get<std::string>()); type && type->IsA(screen))
            return true;
    }
    return false;
}
} // namespace

void ResManager::SubclassAwake() { gameObject()->name = "ResManager"; }

void ResManager::Init() {
    RawObjectList.clear();
    PopupToString = {
        {"HeroesPopup", "Popup/HeroesPopup"},
        {"TraitsPopup", "Popup/TraitsPopup"},
        {"StageSelectPopup", "Popup/StageSelectPopup"},
        {"BuyTriatsPopup", "Popup/BuyTraitsPopup"},
        {"SkillPopup", "Popup/SkillPopup"},
        {"InGameResultContinuePopup", "Popup/InGameResultContinuePopup"},
        {"InGameResultHomePopup", "Popup/InGameResultHomePopup"},
        {"HeroesBuyPopup", "Popup/HeroesBuyPopup"},
        {"GetCharacterPopup", "Popup/GetCharacterPopup"},
        {"InGameSettingPopup", "Popup/InGameSettingPopup"},
        {"LobbySettingPopup", "Popup/LobbySettingPopup"},
        {"EnoughGoldPopup", "Popup/EnoughGoldPopup"},
        {"InGameGetBoxPopup", "Popup/InGameGetBoxPopup"},
        {"DragonEffectPopup", "Popup/DragonEffectPopup"},
        {"TimeStopPopup", "Popup/TimeStopPopup"},
        {"InGameBossPopup", "Popup/InGameBossPopup"},
        {"TutorialPopup", "Popup/TutorialPopup"},
        {"InGameResult_Fail", "Popup/InGameResult_Fail"},
        {"InGameResult_Clear", "Popup/InGameResult_Clear"},
    };
    PageToString = {
        {"HeroesPopup", "Popup/HeroesPopup"},
        {"LobbyPage_V2", "Page/LobbyPage_v2"},
        {"LobbyPage", "Page/LobbyPage"},
        {"InGamePopup", "Page/InGamePopup"},
    };
    ControlToString.clear();
}

std::string ResManager::Lookup(const std::unordered_map<std::string, std::string>& table, std::string_view name) {
    auto it = table.find(std::string(name));
    return it == table.end() ? std::string() : it->second;
}

std::shared_ptr<void> ResManager::GetRawObject(const std::string& ObjID) {
    if (auto it = RawObjectList.find(ObjID); it != RawObjectList.end()) return it->second.resource;
    return GetRawObjectWithType<ef::Template>(ObjID);
}

std::shared_ptr<const ef::Template> ResManager::GetRawObjectConvertToUiBase(const std::string& _ObjID) {
    auto t = GetRawObjectWithType<ef::Template>(_ObjID);
    if (!t || !RootIsScreen(*t)) return nullptr;
    return t;
}

std::shared_ptr<const ef::Template> ResManager::GetPopupUiBase(std::string_view _uiName) {
    return GetRawObjectConvertToUiBase(GetPopupPath(_uiName));
}

std::shared_ptr<const ef::Template> ResManager::GetPageUIBase(std::string_view _uiName) {
    return GetRawObjectConvertToUiBase(GetPagePath(_uiName));
}
