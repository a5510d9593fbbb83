/*
 * Polls ad readiness each frame, repaints the button when it changes, and answers a press with a
 * notice while no ad is ready. Start records the original colours and ApplyLook derives both looks
 * from them, so repeated changes do not darken the widgets further. The notice is created on the
 * first such press and kept for later ones; Update hides it once its time has passed.
 */
#include "ui/RewardedAdButton.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIWidget.h"
#include "services/MediationManager.h"
#include "ui/UIBase.h"

namespace {
ef::Register<RewardedAdButton> reg("RewardedAdButton", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("noticeOffsetY", &RewardedAdButton::noticeOffsetY);
    r.Method("OnPressed", &RewardedAdButton::OnPressed);
});

ef::Color Shaded(ef::Color c, float shade, float alpha) { return {c.r * shade, c.g * shade, c.b * shade, c.a * alpha}; }
} // namespace

// Without a mediation manager the button counts as not ready.
bool RewardedAdButton::AdReady() {
    MediationManager* ads = MediationManager::TryGetInstance();
    return ads && ads->IsRewardedAdReady();
}

ef::GameObject* RewardedAdButton::Notice() const {
    ef::GameObject* n = notice_.get();
    return n && n->activeSelf() ? n : nullptr;
}

void RewardedAdButton::Start() {
    button_ = GetComponent<ef::UIButton>();
    if (!button_) {
        ef::Log::Error("RewardedAdButton: '" + gameObject()->name + "' has no UIButton");
        return;
    }
    button_->onClick.push_back(ef::EventDelegate::Call(this, "OnPressed"));
    buttonColor_ = button_->defaultColor();
    ef::UIWidget* own = nullptr;
    if (ef::GameObject* t = button_->tweenTarget()) own = t->GetComponent<ef::UIWidget>();
    std::vector<ef::UIWidget*> widgets;
    gameObject()->GetComponentsInChildren<ef::UIWidget>(widgets, true);
    // The button's own target is left out because the button colours it from its default colour;
    // listing it here would give it two writers.
    for (ef::UIWidget* w : widgets)
        if (w != own) tinted_.push_back({ef::Handle<ef::UIWidget>(w), w->color});
    ApplyLook(!AdReady());
}

void RewardedAdButton::Update() {
    const bool notReady = !AdReady();
    // Start normally makes the first ApplyLook call. When it returned early for want of a
    // UIButton, lookKnown_ is still false and the first Update makes that call.
    if (!lookKnown_ || notReady != notReady_) ApplyLook(notReady);
    if (ef::GameObject* n = Notice(); n && ef::Time::unscaledTime() >= noticeUntil_) n->SetActive(false);
}

// The notice hangs under the screen, not under this button, so it would stay visible when only the
// button is disabled, with no Update to time it out.
void RewardedAdButton::OnDisable() {
    if (ef::GameObject* n = Notice()) n->SetActive(false);
}

void RewardedAdButton::ApplyLook(bool notReady) {
    notReady_ = notReady;
    lookKnown_ = true;
    const float shade = notReady ? NOT_READY_SHADE : 1.f, alpha = notReady ? NOT_READY_ALPHA : 1.f;
    // The button tints its own target from its default colour; the rest is tinted here.
    // (The button keeps its target's alpha, so that is set here too.)
    if (button_) {
        button_->set_defaultColor(Shaded(buttonColor_, shade, 1.f));
        if (ef::GameObject* t = button_->tweenTarget())
            if (auto* w = t->GetComponent<ef::UIWidget>()) w->color.a = buttonColor_.a * alpha;
    }
    for (Tinted& t : tinted_)
        if (ef::UIWidget* w = t.widget.get()) w->color = Shaded(t.color, shade, alpha);
}

void RewardedAdButton::OnPressed() {
    if (AdReady()) return;
    // The notice goes on the button's screen, across its middle at the button's height, so that
    // a button near an edge does not push it off the screen.
    ef::Transform* screen = transform();
    float y = 0;
    // Sums the local heights from the button up to, but not including, the screen. A button at 40
    // in a panel at -120 gives y = -80, and the default offset then puts the notice at -180.
    // Without a UIBase above it, the walk ends at the topmost object.
    while (screen->parent() && !screen->gameObject()->GetComponent<UIBase>()) {
        y += screen->localPosition().y;
        screen = screen->parent();
    }
    ef::GameObject* n = notice_.get();
    if (!n) {
        auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(NOTICE_TEMPLATE);
        if (!tmpl) {
            ef::Log::Error(std::string("RewardedAdButton: the notice template is missing (assets/") + NOTICE_TEMPLATE + ".json)");
            return;
        }
        n = tmpl->Instantiate(screen);
        notice_ = ef::Handle<ef::GameObject>(n);
        // In front of the screen, whatever depth it was raised to.
        int front = 0;
        // The notice is already a child of the screen, so its own depths count towards the maximum
        // too. If the highest is 40, notice widgets at 0 and 1 move to 41 and 42. This belongs to
        // creation only: repeating it on each press would keep raising them.
        for (ef::UIWidget* w : screen->gameObject()->GetComponentsInChildren<ef::UIWidget>(true)) front = std::max(front, w->depth);
        for (ef::UIWidget* w : n->GetComponentsInChildren<ef::UIWidget>(true)) w->depth += front + 1;
    }
    n->transform()->set_localPosition({0, y + noticeOffsetY, 0});
    n->SetActive(true);
    // Another press while the notice shows starts the full time again.
    noticeUntil_ = ef::Time::unscaledTime() + NOTICE_SECONDS;
}
