/*
 * Keeps a clamped 0..1 value and shows it through other widgets. Presses and drags become a
 * fraction of the input area and go through set_value, which stores the value, refreshes the
 * foreground and thumb, and then runs onChange. The full bar length is captured once in Awake, and
 * no widget is touched before then.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/UIWidget.h"

namespace ef {

UISlider* UISlider::current = nullptr;

void UISlider::Awake() {
    // Has to be read before UpdateVisual, which overwrites this same width or height. A 200 wide
    // bar at 0.6 shrinks to 120, and later sizes are still computed from 200.
    if (foregroundWidget) fullSize_ = horizontal() ? foregroundWidget->width : foregroundWidget->height;
    awake_ = true;
    UpdateVisual();
}

void UISlider::set_value(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // The steps count both ends: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    // Compared after rounding, so a drag that stays within one step does not run onChange again.
    const bool changed = std::fabs(v - value_) > 1e-6f;
    value_ = v;
    UpdateVisual();
    if (changed) {
        // Saved and restored because a callback may set another slider, which points `current` at
        // that one for a while.
        UISlider* prev = current;
        current = this;
        ExecuteAll(onChange);
        current = prev;
    }
}

void UISlider::UpdateVisual() {
    if (!awake_ || !foregroundWidget) return;
    UIWidget* fg = foregroundWidget;
    if (auto* s = dynamic_cast<UISprite*>(fg); s && s->type == UISpriteType::Filled) {
        s->fillAmount = value_;
    } else if (horizontal()) {
        fg->width = fullSize_ * value_;
    } else {
        fg->height = fullSize_ * value_;
    }
    // The full rectangle is rebuilt from fullSize_, as the foreground may already be shrunk.
    // RightToLeft with pivot.x 1 and size 200 spans -200..0, so value 0.6 puts the thumb at -120.
    if (thumb && thumb != fg->gameObject()) {
        // Along the full bar, from the side it fills from.
        const Rect full = horizontal() ? Rect{-fg->pivot.x * fullSize_, -fg->pivot.y * fg->height, fullSize_, fg->height}
                                       : Rect{-fg->pivot.x * fg->width, -fg->pivot.y * fullSize_, fg->width, fullSize_};
        const float t = inverted() ? 1 - value_ : value_;
        Vector3 local = horizontal() ? Vector3{full.x + full.width * t, full.y + full.height * 0.5f, 0}
                                     : Vector3{full.x + full.width * 0.5f, full.y + full.height * t, 0};
        // Goes through world space because the thumb may have a different parent from the
        // foreground.
        const Vector3 world = fg->transform()->TransformPoint(local);
        Transform* tt = thumb->transform();
        Vector3 p = tt->parent() ? tt->parent()->InverseTransformPoint(world) : world;
        p.z = tt->localPosition().z;
        tt->set_localPosition(p);
    }
}

void UISlider::SetFromPoint(Vector2 design) {
    UIWidget* area = backgroundWidget ? backgroundWidget : gameObject()->GetComponent<UIWidget>();
    UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
    if (!area || !root) return;
    const Vector2 local = root->DesignToLocal(area, design);
    const Rect r = area->localRect();
    // An area without size gives 0 instead of dividing by zero; points outside the area are
    // clamped in set_value.
    float t = horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (inverted()) t = 1 - t;
    set_value(t);
}

void UISlider::OnPress(bool down, Vector2 p) {
    if (down) SetFromPoint(p);
}

void UISlider::OnDrag(Vector2, Vector2 p) { SetFromPoint(p); }

namespace {
Register<UISlider> regSlider("UISlider", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("foregroundWidget", &UISlider::foregroundWidget);
    r.Field("backgroundWidget", &UISlider::backgroundWidget);
    r.Field("thumb", &UISlider::thumb);
    r.Field("numberOfSteps", &UISlider::numberOfSteps);
    r.Field("interactive", &UISlider::interactive);
    r.Field("onChange", &UISlider::onChange);
    // Writes the field directly, so reading a template runs no onChange and rounds to no step.
    r.Setter("value", [](UISlider& s, const Json& j, FieldContext&) { s.value_ = std::clamp(j.get<float>(), 0.f, 1.f); });
    r.Setter("fillDirection", [](UISlider& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.fillDirection,
                     {{"LeftToRight", UISliderDirection::LeftToRight}, {"RightToLeft", UISliderDirection::RightToLeft},
                      {"BottomToTop", UISliderDirection::BottomToTop}, {"TopToBottom", UISliderDirection::TopToBottom}},
                     ctx);
    });
});
} // namespace

} // namespace ef
