#pragma once
// The resource cache and the screen registries. Resources are loaded by path once and kept for the
// application's life; a missing resource is cached as none, so later requests answer none at once.
// The popup and page registries map screen names to template paths for the UI manager.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>
#include <algorithm>

#include "app/QXSingleton.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"

class ResManager : public QXSingleton<ResManager> {
public:
    static constexpr const char* kClassName = "ResManager";

    void Init();

    // The cached entry, or the resource at path ObjID loaded as a T and cached (none included).
    // None when the cached entry is of another type.
    template <class T>
    std::shared_ptr<T> GetRawObjectWithType(const std::string& ObjID) {
        auto it = RawObjectList.find(ObjID);
        if (it == RawObjectList.end())
            it = RawObjectList.emplace(ObjID, RawObject{typeid(T), ef::Resources::Load<T>(ObjID)}).first;
        if (it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.resource);
    }
    // Any resource type: the cached entry as it is, else the path loaded as a template.
    std::shared_ptr<void> GetRawObject(const std::string& ObjID);
    // A screen template: a template whose root carries a UIBase (none otherwise).
    std::shared_ptr<const ef::Template> GetRawObjectConvertToUiBase(const std::string& _ObjID);

    std::string GetPopupPath(std::string_view _path) const { return Lookup(PopupToString, _path); }
    std::string GetPagePath(std::string_view _path) const { return Lookup(PageToString, _path); }
    std::string GetControlPath(std::string_view _control) const { return Lookup(ControlToString, _control); }
    bool ExistPopupToString(std::string_view _uiName) const { return PopupToString.count(std::string(_uiName)) > 0; }
    bool ExistPageToString(std::string_view _pageName) const { return PageToString.count(std::string(_pageName)) > 0; }
    bool ExistControlToString(std::string_view _control) const { return ControlToString.count(std::string(_control)) > 0; }

    // The registries as (screen name, template path) pairs, sorted by name (for checks and tools).
    std::vector<std::pair<std::string, std::string>> PopupEntries() const { return Sorted(PopupToString); }
    std::vector<std::pair<std::string, std::string>> PageEntries() const { return Sorted(PageToString); }

    std::shared_ptr<const ef::Template> GetPopupUiBase(std::string_view _uiName);
    std::shared_ptr<const ef::Template> GetPageUIBase(std::string_view _uiName);

    // Entries of the load cache (misses included).
    std::size_t CachedCount() const { return RawObjectList.size(); }

protected:
    void SubclassAwake() override;

private:
    struct RawObject {
        std::type_index type;
        std::shared_ptr<void> resource;
    };
    static std::string Lookup(const std::unordered_map<std::string, std::string>& table, std::string_view name);
    static std::vector<std::pair<std::string, std::string>> Sorted(const std::unordered_map<std::string, std::string>& table) {
        std::vector<std::pair<std::string, std::string>> entries(table.begin(), table.end());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    std::unordered_map<std::string, RawObject> RawObjectList;
    std::unordered_map<std::string, std::string> PopupToString;
    std::unordered_map<std::string, std::string> PageToString;
    std::unordered_map<std::string, std::string> ControlToString;
};
