/*
 * Tracks hover, press and click on a button and tints a target widget to match. The input handlers
 * and set_isEnabled pick a state, SetState records the start and end colours, and Update fades
 * between them in unscaled time. State colours are worked out from defaultColor_, never from the
 * colour on show, so tints don't pile up.
 */
#include "engine/ui/UIButton.h"

#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIWidget.h"

namespace ef {

UIButton* UIButton::current = nullptr;

namespace {
Color Tinted(Color base, Color tint) { return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a}; }
} // namespace

void UIButton::Awake() {
    // An explicit null target also counts as set, so only a button given no target tints its own
    // object.
    if (!tweenTargetSet_) set_tweenTarget(gameObject());
    if (!isEnabled_) SetState(State::Disabled, true);
}

void UIButton::Start() {
    if (!gameObject()->GetComponent<UIWidget>())
        Log::Warning("UIButton on '" + gameObject()->name + "' has no widget on its object, so nothing can press it");
}

void UIButton::OnDisable() {
    // Cleared so that the button doesn't come back hovered or pressed when it is enabled again.
    hovered_ = pressedNow_ = false;
    if (isEnabled_) SetState(State::Normal, true);
}

UIWidget* UIButton::TargetWidget() const {
    GameObject* go = tweenTarget_.get();
    return go ? go->GetComponent<UIWidget>() : nullptr;
}

void UIButton::set_tweenTarget(GameObject* target) {
    // Put the old target back to its own colour before letting go of it.
    if (UIWidget* old = TargetWidget(); old && defaultKnown_) {
        old->color = {defaultColor_.r, defaultColor_.g, defaultColor_.b, old->color.a};
    }
    tweenTarget_ = target;
    tweenTargetSet_ = true;
    defaultKnown_ = false;
    // Ends a running fade, whose colours belong to the old target.
    t_ = 1;
    if (UIWidget* w = TargetWidget()) {
        // Read after the old target was restored, so setting the same target again picks up its
        // normal colour and not a tinted one.
        defaultColor_ = w->color;
        defaultKnown_ = true;
    }
}

void UIButton::set_defaultColor(Color c) {
    defaultColor_ = c;
    defaultKnown_ = true;
    SetState(state_, true);
}

Color UIButton::StateColor(State s) const {
    switch (s) {
    case State::Hover: return Tinted(defaultColor_, hover);
    case State::Pressed: return Tinted(defaultColor_, pressed);
    case State::Disabled: return Tinted(defaultColor_, disabledColor);
    default: return defaultColor_;
    }
}

void UIButton::SetState(State s, bool instant) {
    state_ = s;
    UIWidget* w = TargetWidget();
    if (!w) return;
    if (!defaultKnown_) {
        defaultColor_ = w->color;
        defaultKnown_ = true;
    }
    // Starting from the colour on show lets a new state interrupt a fade without a jump.
    from_ = w->color;
    to_ = StateColor(s);
    // A duration of zero or less lands at once, so no fade starts that would divide by it.
    t_ = instant || duration <= 0 ? 1.f : 0.f;
    if (t_ >= 1) w->color = {to_.r, to_.g, to_.b, w->color.a};
}

void UIButton::Update() {
    if (t_ >= 1) return;
    UIWidget* w = TargetWidget();
    if (!w) { t_ = 1; return; }
    // With a duration of 0.1 s, a 0.02 s frame adds 0.2, about five frames in all.
    t_ = std::min(1.f, t_ + Time::unscaledDeltaTime() / duration);
    const Color c = Color::Lerp(from_, to_, t_);
    w->color = {c.r, c.g, c.b, w->color.a};
}

void UIButton::set_isEnabled(bool value) {
    if (isEnabled_ == value && (value || state_ == State::Disabled)) return;
    isEnabled_ = value;
    // Hover and press are tracked while disabled too, so enabling shows the right state straight
    // away.
    SetState(value ? (pressedNow_ ? State::Pressed : hovered_ ? State::Hover : State::Normal) : State::Disabled, true);
}

void UIButton::OnHover(bool over) {
    hovered_ = over;
    if (!isEnabled_ || pressedNow_) return;
    SetState(over ? State::Hover : State::Normal, false);
}

void UIButton::OnPress(bool down, Vector2) {
    pressedNow_ = down;
    if (!isEnabled_) return;
    // A press fades in, but a release changes the colour at once.
    SetState(down ? State::Pressed : hovered_ ? State::Hover : State::Normal, !down);
}

void UIButton::OnClick() {
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    if (!clickSound.empty()) AudioManager::Get().PlaySound(clickSound);
    UIButton* previous = current;
    current = this;
    ExecuteAll(onClick);
    // Restored rather than cleared, so a handler that clicks another button still leaves this one
    // current for the handlers after it.
    current = previous;
}

namespace {
Register<UIButton> regButton("UIButton", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("onClick", &UIButton::onClick);
    r.Field("hover", &UIButton::hover);
    r.Field("pressed", &UIButton::pressed);
    r.Field("disabledColor", &UIButton::disabledColor);
    r.Field("duration", &UIButton::duration);
    r.Field("clickSound", &UIButton::clickSound);
    r.Setter("isEnabled", [](UIButton& b, const Json& j, FieldContext&) { b.set_isEnabled(j.get<bool>()); });
    // "tweenTarget": a path in the template, or null for no tint.
    r.Setter("tweenTarget", [](UIButton& b, const Json& j, FieldContext& ctx) {
        b.tweenTargetSet_ = true;
        if (j.is_null()) return;
        const std::string path = j.get<std::string>();
        UIButton* self = &b;
        FieldContext* c = &ctx;
        // The path is resolved when the deferred list runs, as the object it names may not exist
        // yet. The closure holds plain pointers, so the button and the context must live until
        // then.
        ctx.deferred.push_back([self, path, c] {
            GameObject* go = ResolveObjectPath(c->root, path);
            if (!go) c->Error("UIButton.tweenTarget: '" + path + "' names no object in the template");
            self->set_tweenTarget(go);
        });
    });
    r.Method("ClearTweenTarget", &UIButton::ClearTweenTarget);
});
} // namespace

} // namespace ef
