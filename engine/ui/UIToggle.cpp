/*
 * Keeps a switch's state, its sprite and its radio group in step. Clicks, setters and Awake all
 * end in Apply, which stores the value, updates the sprite, turns off the rest of the group and
 * then runs callbacks if asked to.
 */
#include "engine/ui/UIToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace ef {

UIToggle* UIToggle::current = nullptr;

void UIToggle::Awake() { SetSilently(value_); }
void UIToggle::OnEnable() {
    if (activeSprite) activeSprite->set_alpha(value_ ? 1.f : 0.f);
}

void UIToggle::SetSilently(bool state) { Apply(state, false); }
void UIToggle::Set(bool state) { Apply(state, true); }

void UIToggle::Apply(bool state, bool notify) {
    // Guards Set(false) as well as clicks. SetSilently(false) gets past it and can leave a group
    // with none on.
    if (!state && group != 0 && value_ && !optionCanBeNone && notify) return; // a radio button stays on
    // Taken before value_ is overwritten. The sprite and group steps run even without a change;
    // only this toggle's callbacks depend on it.
    const bool changed = state != value_;
    value_ = state;
    if (activeSprite) activeSprite->set_alpha(state ? 1.f : 0.f);
    if (state && group != 0) {
        // Turn the others of the group off (under the same root).
        UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
        for (UIToggle* other : World::Get().FindObjectsOfType<UIToggle>(true)) {
            if (other == this || other->group != group || !other->value_) continue;
            if (other->gameObject()->GetComponentInParent<UIRoot>() != root) continue;
            other->value_ = false;
            if (other->activeSprite) other->activeSprite->set_alpha(0);
            if (notify) {
                // Restoring the previous value lets callbacks nest: one that sets another toggle
                // finds `current` unchanged afterwards. The toggles turned off report before the
                // one turned on.
                UIToggle* prev = current;
                current = other;
                ExecuteAll(other->onChange);
                current = prev;
            }
        }
    }
    if (changed && notify) {
        UIToggle* prev = current;
        current = this;
        ExecuteAll(onChange);
        current = prev;
    }
}

void UIToggle::OnClick() {
    if (!isActiveAndEnabled()) return;
    if (group != 0 && value_ && !optionCanBeNone) return;
    Set(!value_);
}

// Writes the private value_ without going through Apply, so reading a template runs no callbacks;
// Awake brings sprite and group in line.
struct UIToggleTemplate {
    static void SetValue(UIToggle& t, bool v) { t.value_ = v; }
};

namespace {
Register<UIToggle> regToggle("UIToggle", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("group", &UIToggle::group);
    r.Field("optionCanBeNone", &UIToggle::optionCanBeNone);
    r.Field("activeSprite", &UIToggle::activeSprite);
    r.Field("onChange", &UIToggle::onChange);
    auto start = [](UIToggle& t, const Json& j, FieldContext&) { UIToggleTemplate::SetValue(t, j.get<bool>()); };
    r.Setter("value", start);
    r.Setter("startsActive", start);
});
} // namespace

} // namespace ef
