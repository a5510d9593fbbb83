/*
 * Shows the notice text and registers for updates on opening, then polls the animator each update
 * until the opening animation has ended and closes itself.
 */
#include "ui/lobby/EnoughGoldPopup.h"

#include "engine/core/Log.h"
#include "app/ScreenNames.h"
#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<EnoughGoldPopup> reg("EnoughGoldPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("anim", &EnoughGoldPopup::anim);
    r.Field("showText_label", &EnoughGoldPopup::showText_label);
});
} // namespace

void EnoughGoldPopup::Awake() {
    UIName = ScreenNames::ENOUGH_GOLD_POPUP;
    if (!anim) anim = gameObject()->GetComponent<ef::Animator>();
}

void EnoughGoldPopup::OnDisable() {
    if (!updating_) return;
    updating_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}

void EnoughGoldPopup::OnOpen(std::shared_ptr<UIData>) {
    LocalizeLabel::Show(showText_label, NOTICE_TEXT);
    UpdateManager::Instance()->AddUpdate(this);
    updating_ = true;
}

bool EnoughGoldPopup::IsEndedAnimation() const {
    // Without an animator there is nothing to wait for.
    if (!anim) return true;
    const ef::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
    // normalizedTime counts plays of the current state, so 1.0 is one full pass. The name check
    // keeps another state's progress from closing the popup early.
    return state.IsName(ANIMNAME) && state.normalizedTime >= 1.0f;
}

void EnoughGoldPopup::MainUpdate(float) {
    ef::Log::Debug("Is Open");
    if (!IsEndedAnimation()) return;
    // Unregisters while the popup still exists; a later OnDisable finds updating_ false and
    // returns, so the removal happens once.
    OnDisable();
    ClosePopup();
}
