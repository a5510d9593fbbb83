#pragma once
// Owns every screen. At most one page is open; popups open on top of it in a stack, each drawn
// BaseDepth above the one before, and only the topmost popup can be closed. Screens are copies of
// templates looked up by registry name (ResManager), children of the UI root, and are destroyed when
// closed. The manager never touches the time scale: pausing screens do that themselves.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/Multicast.h"
#include "app/QXSingleton.h"
#include "app/ScreenNames.h" // the names every caller shows screens by
#include "engine/core/Object.h"
#include "ui/UIBase.h"
#include "ui/UIData.h"

namespace ef {
class UICamera;
class GameObject;
class Template;
}

class UIManager : public QXSingleton<UIManager> {
public:
    static constexpr const char* kClassName = "UIManager";
    static constexpr int BaseDepth = 40;

    void Init();

    // bPopup true: ShowPopup(name, data, false, bStack); otherwise ShowPage (bStack ignored).
    UIBase* Show(std::string_view InUIName, std::shared_ptr<UIData> InUIData = nullptr, bool bPopup = true, bool bStack = true);
    // bStack false closes every open popup first. The popup already on top under that name stays
    // as it is (and the record is dropped). Answers the popup, or null when none was opened.
    UIBase* ShowPopup(std::string_view InUIName, std::shared_ptr<UIData> InUIData = nullptr, bool bPopup = true, bool bStack = true);
    // Closes every popup and the current page, then opens the page.
    UIBase* ShowPage(std::string_view InUIName, std::shared_ptr<UIData> InUIData = nullptr);

    // Closes the popup if it is the topmost one; anything else does nothing.
    void Hide(UIBase* InUIBase);
    void ClearPopupStack();
    void AllPopupClose() { ClearPopupStack(); }
    void ClosePage();
    void UIReflush(std::string_view _uiName);

    UIBase* GetPage(std::string_view InUIName) const;
    // The current page as T, or null without a page; a page of another type is an error.
    template <class T>
    T* GetCurrentPage() const {
        UIBase* page = CurrentPage.get();
        if (!page) return nullptr;
        T* typed = dynamic_cast<T*>(page);
        if (!typed) throw std::logic_error("UIManager.GetCurrentPage: the current page '" + currentPageName_ + "' is not of the asked type");
        return typed;
    }
    UIBase* GetCurrentPageBase() const { return CurrentPage.get(); }
    // The registry name the current page was shown under ("" without a page).
    const std::string& CurrentPageName() const { return currentPageName_; }

    bool IsSamePopup(std::string_view InUIName) const;
    bool IsExistPopup(std::string_view _uiName) const;

    bool IsPopup() const { return isPopup_; }
    int CurrnetPopupStackCount() const { return static_cast<int>(popupStack.size()); }
    // Registry names of the open popups, bottom first.
    std::vector<std::string> PopupNames() const;

    // Back (Escape, the phone's Back, a pad's B, the browser's Back): the topmost popup answers it
    // as its close or cancel button (banners let it through); without popups the page does. True
    // when a screen answered it. (Over an advertisement its overlay takes Back as its close.) A pad's Start toggles the pause of a run the same way.
    bool Back();
    // The screen that holds the pad and arrow-key focus: the topmost popup, else the page, but not
    // the run's HUD, where the d-pad moves the hero.
    UIBase* FocusScreen() const;

    ef::UICamera* UiCamera() const { return uiCamera_; }
    void UiCamera(ef::UICamera* camera) { uiCamera_ = camera; }
    ef::GameObject* UiRoot() const { return uiRoot.get(); }

protected:
    // Reads Back and Start once a frame, after the widgets have seen the pointer.
    void Update() override;

private:
    struct StackEntry {
        ef::Handle<UIBase> ui;
        std::string shownName;
    };
    // A copy of the screen template under the UI root, still inactive; null (and a log line) when
    // the name has no template.
    UIBase* CreateScreen(const std::shared_ptr<const ef::Template>& tmpl, std::string_view name, const char* kind);
    static void InitAndActivate(UIBase* screen);
    void ForgetPopup(UIBase* popup, const std::string& shownName);

    ef::Handle<ef::GameObject> uiRoot;
    std::unordered_map<std::string, ef::Handle<UIBase>> UIList;
    std::vector<StackEntry> popupStack;
    ef::Handle<UIBase> CurrentPage;
    std::string currentPageName_;
    bool isPopup_ = false;
    ef::UICamera* uiCamera_ = nullptr;
};
