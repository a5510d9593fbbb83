/*
 * Places objects at a point of the screen or of a container, and sizes widgets to the visible
 * screen. AnchorPoint finds the point in design units; UIAnchor::Apply converts it to world and
 * then to parent-local coordinates before moving the transform. The registrations at the end tie
 * template keys to the fields.
 */
#include "engine/ui/UIAnchor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {
// Fractions of the area's width and height from its bottom-left corner, y up; Center takes the
// default.
Vector2 SideFactor(UIAnchorSide s) {
    switch (s) {
    case UIAnchorSide::BottomLeft: return {0, 0};
    case UIAnchorSide::Left: return {0, 0.5f};
    case UIAnchorSide::TopLeft: return {0, 1};
    case UIAnchorSide::Top: return {0.5f, 1};
    case UIAnchorSide::TopRight: return {1, 1};
    case UIAnchorSide::Right: return {1, 0.5f};
    case UIAnchorSide::BottomRight: return {1, 0};
    case UIAnchorSide::Bottom: return {0.5f, 0};
    default: return {0.5f, 0.5f};
    }
}
} // namespace

// With side Top, an area of 720 x 1280 at (0, 0), relativeOffset (0, 0.04) and pixelOffset (0,
// -20), x is 720 * 0.5 = 360 and y is 1280 * 1.04 - 20 = 1311.2.
Vector2 UIAnchor::AnchorPoint() const {
    UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
    // A side or a corner of the screen is the safe area's (clear of notches); the centre stays the screen's.
    Rect area = side == UIAnchorSide::Center ? UIRoot::VisibleRect() : UISafeArea::DesignRect();
    if (container && root) {
        Vector3 c[4];
        container->GetWorldCorners(c);
        // Taking the minimum and maximum of the corners gives an upright box even for a rotated or
        // mirrored container.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vector3& w : c) {
            const Vector2 d = root->WorldToDesign(w);
            x0 = std::min(x0, d.x); y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x); y1 = std::max(y1, d.y);
        }
        area = {x0, y0, x1 - x0, y1 - y0};
    }
    const Vector2 f = SideFactor(side);
    return {area.x + area.width * (f.x + relativeOffset.x) + pixelOffset.x,
            area.y + area.height * (f.y + relativeOffset.y) + pixelOffset.y};
}

void UIAnchor::Apply() {
    UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
    // Without a root applied_ stays false, so a runOnlyOnce anchor tries again on the next Update.
    if (!root) return;
    Transform* t = transform();
    const Vector3 world = root->DesignToWorld(AnchorPoint());
    Vector3 local = t->parent() ? t->parent()->InverseTransformPoint(world) : world;
    local.z = t->localPosition().z;
    const Vector3 old = t->localPosition();
    // Skipping tiny differences keeps the per-frame call from writing the transform when nothing
    // has changed.
    if (std::fabs(old.x - local.x) > 1e-4f || std::fabs(old.y - local.y) > 1e-4f) t->set_localPosition(local);
    applied_ = true;
}

void UIAnchor::Update() {
    if (runOnlyOnce && applied_) return;
    Apply();
}

void UIStretch::Apply() {
    UIWidget* w = gameObject()->GetComponent<UIWidget>();
    if (!w || style == UIStretchStyle::None) return;
    const Vector2 v = UIRoot::VisibleSize();
    if (style == UIStretchStyle::Horizontal || style == UIStretchStyle::Both) w->width = v.x * relativeSize.x + padding.x;
    if (style == UIStretchStyle::Vertical || style == UIStretchStyle::Both) w->height = v.y * relativeSize.y + padding.y;
}

namespace {
Register<UIAnchor> regAnchor("UIAnchor", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("relativeOffset", &UIAnchor::relativeOffset);
    r.Field("pixelOffset", &UIAnchor::pixelOffset);
    r.Field("container", &UIAnchor::container);
    r.Field("runOnlyOnce", &UIAnchor::runOnlyOnce);
    // A new side needs its name here and a case in SideFactor, which otherwise treats it as the
    // centre.
    r.Setter("side", [](UIAnchor& a, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, a.side,
                     {{"BottomLeft", UIAnchorSide::BottomLeft}, {"Left", UIAnchorSide::Left}, {"TopLeft", UIAnchorSide::TopLeft},
                      {"Top", UIAnchorSide::Top}, {"TopRight", UIAnchorSide::TopRight}, {"Right", UIAnchorSide::Right},
                      {"BottomRight", UIAnchorSide::BottomRight}, {"Bottom", UIAnchorSide::Bottom}, {"Center", UIAnchorSide::Center}},
                     ctx);
    });
    r.Method("Apply", &UIAnchor::Apply);
});
Register<UIStretch> regStretch("UIStretch", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("relativeSize", &UIStretch::relativeSize);
    r.Field("padding", &UIStretch::padding);
    r.Setter("style", [](UIStretch& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.style,
                     {{"None", UIStretchStyle::None}, {"Horizontal", UIStretchStyle::Horizontal},
                      {"Vertical", UIStretchStyle::Vertical}, {"Both", UIStretchStyle::Both}},
                     ctx);
    });
});
} // namespace

} // namespace ef
