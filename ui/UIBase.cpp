/*
 * Gives screens their default closing and Back behaviour. OnBack asks FindBackButton for a usable
 * button and runs its click, which for a plain close button leads through ClosePopup to UIManager.
 */
#include "ui/UIBase.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/ui/UIButton.h"
#include "ui/UIManager.h"

namespace {
ef::Register<UIBase> reg("UIBase", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("UIName", &UIBase::UIName);
    r.Field("IsNeedReflush", &UIBase::IsNeedReflush);
    r.Field("backButton", &UIBase::backButton);
    r.Method("ClosePopup", &UIBase::ClosePopup);
});

// The handlers of the screens' close and cancel buttons.
constexpr std::array<std::string_view, 5> kCloseHandlers{"ClosePopup", "OnClickBack", "OnClickExit", "OnClickClose", "OnClickCancel"};

bool Usable(const ef::UIButton* b) { return b && b->isActiveAndEnabled() && b->isEnabled() && b->gameObject()->activeInHierarchy(); }

// Only the method name is compared, not the object it is called on. One matching handler among
// several is enough.
bool ClosesScreen(const ef::UIButton& b) {
    return std::any_of(b.onClick.begin(), b.onClick.end(), [](const ef::EventDelegate& d) {
        return std::find(kCloseHandlers.begin(), kCloseHandlers.end(), d.method) != kCloseHandlers.end();
    });
}
} // namespace

// Hide acts only on the topmost popup; for a page or a covered popup it returns without effect.
void UIBase::ClosePopup() { UIManager::Instance()->Hide(this); }

ef::GameObject* UIBase::FindBackButton() const {
    if (backButton) {
        auto* b = backButton->GetComponent<ef::UIButton>();
        // A named button that is unusable ends the search, so Back does not fall through to some
        // other close button.
        return Usable(b) ? backButton : nullptr;
    }
    std::vector<ef::UIButton*> buttons;
    gameObject()->GetComponentsInChildren<ef::UIButton>(buttons);
    for (ef::UIButton* b : buttons)
        if (Usable(b) && ClosesScreen(*b)) return b->gameObject();
    return nullptr;
}

bool UIBase::OnBack() {
    ef::GameObject* go = FindBackButton();
    if (!go) return false;
    // No null check is needed: FindBackButton returns only objects whose UIButton it has just
    // tested.
    go->GetComponent<ef::UIButton>()->OnClick();
    return true;
}
