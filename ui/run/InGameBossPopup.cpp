/*
 * Takes the banner from opening to destruction: OnOpen sets the text and arms isOpen, Update polls
 * the animator and hides the popup, OnClose tells the bus, and OnDestroy tells the stage. At
 * static initialisation it also adds two alpha bindings to the animator system's table.
 */
#include "ui/run/InGameBossPopup.h"

#include "app/EventManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorBindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<InGameBossPopup> reg("InGameBossPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("bossName_label", &InGameBossPopup::bossName_label);
    r.Field("anim", &InGameBossPopup::anim);
});

// Screen animations fade widgets and panels: "component": "UIWidget" / "UIPanel", "property": "alpha".
const bool kAlphaBindings = [] {
    // The getter and setter cast without a check, so they rely on being given the object that this
    // entry's finder returned.
    ef::AnimatorBindings::Add({"UIWidget", "alpha", ef::PropertyKind::Float,
                               [](ef::GameObject* g) -> ef::Object* { return g->GetComponent<ef::UIWidget>(); },
                               [](ef::Object* o) { return static_cast<ef::UIWidget*>(o)->alpha(); },
                               [](ef::Object* o, float v) { static_cast<ef::UIWidget*>(o)->set_alpha(v); }});
    ef::AnimatorBindings::Add({"UIPanel", "alpha", ef::PropertyKind::Float,
                               [](ef::GameObject* g) -> ef::Object* { return g->GetComponent<ef::UIPanel>(); },
                               [](ef::Object* o) { return static_cast<ef::UIPanel*>(o)->alpha; },
                               [](ef::Object* o, float v) { static_cast<ef::UIPanel*>(o)->alpha = v; }});
    // The value only gives the initialiser a variable to fill, which makes the lambda run once,
    // before any screen opens.
    return true;
}();
} // namespace

void InGameBossPopup::OnOpen(std::shared_ptr<UIData>) {
    LocalizeLabel::Show(bossName_label, TextIds::BOSS_ARRIVAL);
    isOpen = true;
}

void InGameBossPopup::Update() {
    if (!isOpen) return;
    // Without an animator there is nothing to wait for.
    bool done = !anim;
    if (anim) {
        const ef::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
        // Both tests are needed: an earlier state may also reach 1.0, and "End" at 0.6 is still
        // playing.
        done = state.IsTag(END_TAG) && state.normalizedTime >= 1.0f;
    }
    if (done) UIManager::Instance()->Hide(this);
}

void InGameBossPopup::OnClose() {
    // Raised while isOpen is still true, so listeners see the banner as open.
    EventManager::Instance()->InvokeEvent(EventNames::BOSS_ARRIVAL_END_EVENT);
    isOpen = false;
}

void InGameBossPopup::OnDestroy() {
    if (StageController* stage = StageController::TryGetInstance()) stage->OnEndedBoss.Invoke();
}
