#include "ui/UIManager.h"

#include "app/QUORVEX.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/BackGesture.h"
#include "engine/ui/UIFocus.h"
#include "ui/UIToolkit.h"

namespace {
ef::Register<UIManager> reg("UIManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
constexpr const char* kUiRootName = "UIRoot";
} // namespace

// Forgets the open popups without calling OnClose or destroying them. Also runs from CreateScreen
// whenever the root handle is empty.
void UIManager::Init() {
    UIList.clear();
    popupStack.clear();
    isPopup_ = false;
    ef::GameObject* root = FindUiRoot();
    if (!root) {
        // A start scene without a UI root still gets one, kept across scene changes.
        root = ef::World::Get().CreateGameObject(kUiRootName);
        PrepareUiRoot(root);
    }
    ef::DontDestroyOnLoad(root);
    uiRoot = ef::Handle<ef::GameObject>(root);
    // A camera set earlier is kept; the search only fills an empty slot.
    if (!uiCamera_) uiCamera_ = FindUiCamera(root);
    if (!QUORVEX::OnUISceneLoaded.Empty()) QUORVEX::OnUISceneLoaded.Invoke();
}

UIBase* UIManager::Show(std::string_view InUIName, std::shared_ptr<UIData> InUIData, bool bPopup, bool bStack) {
    if (bPopup) return ShowPopup(InUIName, std::move(InUIData), false, bStack);
    return ShowPage(InUIName, std::move(InUIData));
}

UIBase* UIManager::CreateScreen(const std::shared_ptr<const ef::Template>& tmpl, std::string_view name, const char* kind) {
    if (!tmpl) {
        ef::Log::Error(std::string("UIManager: no ") + kind + " template is registered under '" + std::string(name) + "'");
        return nullptr;
    }
    if (!uiRoot) Init();
    ef::World& world = ef::World::Get();
    // Build the copy without waking it, so that Init runs before activation.
    const bool was = world.constructing;
    world.constructing = true;
    ef::GameObject* go = tmpl->Instantiate(uiRoot->transform());
    go->SetActive(false);
    world.constructing = was;
    UIBase* screen = go->GetComponent<UIBase>();
    if (!screen) {
        ef::Log::Error(std::string("UIManager: the template of '") + std::string(name) + "' has no screen on its root");
        ef::World::Get().DestroyImmediate(go);
        return nullptr;
    }
    return screen;
}

// Init must finish before SetActive, because activation triggers Awake and OnEnable.
void UIManager::InitAndActivate(UIBase* screen) {
    if (auto* init = dynamic_cast<IInitialization*>(screen)) init->Init();
    screen->gameObject()->SetActive(true);
}

UIBase* UIManager::ShowPopup(std::string_view InUIName, std::shared_ptr<UIData> InUIData, bool bPopup, bool bStack) {
    (void)bPopup;
    if (!bStack) ClearPopupStack();
    if (IsSamePopup(InUIName)) return popupStack.back().ui.get();
    auto tmpl = ResManager::Instance()->GetPopupUiBase(InUIName);
    UIBase* popup = CreateScreen(tmpl, InUIName, "popup");
    if (!popup) return nullptr;
    const std::string name(InUIName);
    UIList[name] = ef::Handle<UIBase>(popup);
    try {
        InitAndActivate(popup);
    } catch (...) {
        // A screen that cannot set itself up must not stay registered as open.
        if (auto it = UIList.find(name); it != UIList.end() && it->second.get() == popup) UIList.erase(it);
        ef::Destroy(popup->gameObject());
        throw;
    }
    const int openBefore = static_cast<int>(popupStack.size());
    RaiseScreenDepth(popup->gameObject(), BaseDepth * (openBefore + 1));
    popupStack.push_back({ef::Handle<UIBase>(popup), name});
    isPopup_ = true;
    ef::BackGesture::Arm(); // Back now closes something
    popup->OnOpen(std::move(InUIData));
    return popup;
}

UIBase* UIManager::ShowPage(std::string_view InUIName, std::shared_ptr<UIData> InUIData) {
    if (!popupStack.empty()) ClearPopupStack();
    if (CurrentPage) ClosePage();
    ef::Log::Debug("IN Show Page");
    auto tmpl = ResManager::Instance()->GetPageUIBase(InUIName);
    UIBase* page = CreateScreen(tmpl, InUIName, "page");
    if (!page) return nullptr;
    InitAndActivate(page);
    page->OnOpen(std::move(InUIData));
    // Only now is it the current page: during its own OnOpen it is not.
    CurrentPage = ef::Handle<UIBase>(page);
    currentPageName_ = std::string(InUIName);
    ef::BackGesture::Arm();
    return page;
}

// Checks both names, since UIName can differ from the name shown under. An entry that now belongs
// to another live popup is kept, and a missing one is no error, unlike in Hide.
void UIManager::ForgetPopup(UIBase* popup, const std::string& shownName) {
    if (auto it = UIList.find(popup->UIName); it != UIList.end() && (!it->second || it->second.get() == popup)) UIList.erase(it);
    if (auto it = UIList.find(shownName); it != UIList.end() && (!it->second || it->second.get() == popup)) UIList.erase(it);
}

void UIManager::Hide(UIBase* InUIBase) {
    if (!InUIBase || popupStack.empty() || popupStack.back().ui.get() != InUIBase) return;
    const std::string shownName = popupStack.back().shownName;
    popupStack.pop_back();
    auto it = UIList.find(InUIBase->UIName);
    if (it == UIList.end()) {
        // A screen whose UIName is not the name it was shown under is a fault of its set-up. Shown under
        // its own name, the entry was taken over by a later copy of the same popup higher up the stack
        // (and removed when that copy closed): nothing is wrong, this copy just closes.
        if (InUIBase->UIName != shownName) throw std::runtime_error("UiList Key Is Not Founded");
    } else if (!it->second || it->second.get() == InUIBase) {
        UIList.erase(it);
    }
    if (auto shown = UIList.find(shownName); shown != UIList.end() && shown->second.get() == InUIBase) UIList.erase(shown);
    InUIBase->OnClose();
    // Popups whose objects were destroyed behind our back are dropped from the top.
    while (!popupStack.empty() && !popupStack.back().ui) popupStack.pop_back();
    if (!popupStack.empty()) {
        popupStack.back().ui->OnReflush();
        isPopup_ = true;
    } else {
        isPopup_ = false;
    }
    if (UIBase* page = CurrentPage.get(); page && page->IsNeedReflush) page->OnReflush();
    ef::Destroy(InUIBase->gameObject());
}

// Closes from the top down. Unlike Hide, it refreshes neither the popups uncovered on the way nor
// the page.
void UIManager::ClearPopupStack() {
    while (!popupStack.empty()) {
        StackEntry top = std::move(popupStack.back());
        popupStack.pop_back();
        UIBase* popup = top.ui.get();
        if (!popup) {
            UIList.erase(top.shownName);
            continue;
        }
        ForgetPopup(popup, top.shownName);
        popup->OnClose(); // may push more popups; the loop closes them as well
        ef::Destroy(popup->gameObject());
    }
    isPopup_ = false;
}

void UIManager::ClosePage() {
    UIBase* page = CurrentPage.get();
    if (page) {
        // During OnClose the page still counts as current; the handle and name are cleared
        // afterwards.
        page->OnClose();
        ef::Destroy(page->gameObject());
    }
    CurrentPage.reset();
    currentPageName_.clear();
}

void UIManager::UIReflush(std::string_view _uiName) {
    if (UIBase* popup = GetPage(_uiName)) popup->OnReflush();
}

// Only ShowPopup fills UIList, so despite the name this finds popups and not the current page.
UIBase* UIManager::GetPage(std::string_view InUIName) const {
    auto it = UIList.find(std::string(InUIName));
    return it == UIList.end() ? nullptr : it->second.get();
}

bool UIManager::IsSamePopup(std::string_view InUIName) const {
    return !popupStack.empty() && popupStack.back().ui && popupStack.back().shownName == InUIName;
}

bool UIManager::IsExistPopup(std::string_view _uiName) const { return GetPage(_uiName) != nullptr || IsSamePopup(_uiName); }

// Entries whose object is gone are skipped, so the list can be shorter than
// CurrnetPopupStackCount.
std::vector<std::string> UIManager::PopupNames() const {
    std::vector<std::string> names;
    names.reserve(popupStack.size());
    for (const StackEntry& e : popupStack)
        if (e.ui) names.push_back(e.shownName);
    return names;
}

bool UIManager::Back() {
    for (std::size_t i = popupStack.size(); i-- > 0;) {
        UIBase* popup = popupStack[i].ui.get();
        if (!popup || popup->PassesBack()) continue;
        popup->OnBack(); // a popup without a close or cancel button swallows Back
        return true;
    }
    UIBase* page = CurrentPage.get();
    return page && page->OnBack();
}

UIBase* UIManager::FocusScreen() const {
    for (std::size_t i = popupStack.size(); i-- > 0;)
        if (UIBase* popup = popupStack[i].ui.get(); popup && !popup->PassesBack()) return popup;
    if (currentPageName_ == ScreenNames::IN_GAME_POPUP) return nullptr;
    return CurrentPage.get();
}

void UIManager::Update() {
    UIBase* focus = FocusScreen();
    if (!focus) ef::UIFocus::SetScope(nullptr);
    else if (focus->gameObject() != ef::UIFocus::scope()) ef::UIFocus::SetScope(focus->gameObject(), focus->FindBackButton());
    bool back = ef::Input::GetBackDown();
    // Start pauses a run and resumes it; elsewhere it does nothing.
    if (!back && ef::Input::GetPauseDown() && currentPageName_ == ScreenNames::IN_GAME_POPUP)
        back = FocusScreen() == nullptr || IsSamePopup(ScreenNames::IN_GAME_SETTING_POPUP);
    if (!back) return;
    // Where Back was answered the browser's Back keeps coming to the game; where it was not (the
    // lobby in the browser) the next one leaves the page.
    if (Back()) ef::BackGesture::Arm();
}
