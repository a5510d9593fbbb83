/*
 * Answers questions about a widget's place in the tree and registers its template fields. Corners
 * and centre go from the local rectangle through the transform, while alpha, panel and root are
 * found by climbing the parents on each call, with nothing cached. The pivot readers turn template
 * names or number pairs into the 0..1 offsets that the rectangle is built from.
 */
#include "engine/ui/UIWidget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIInteractive.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITypes.h"

namespace ef {

bool UIDrawContext::Upright() const {
    constexpr float eps = 1e-4f;
    // Local y points up and screen y down, so an unmirrored widget has a negative axisY.y. The
    // tolerance allows a drift of up to 0.072 pixels across 720 units.
    return std::fabs(axisX.y) < eps && std::fabs(axisY.x) < eps && axisX.x > 0 && axisY.y < 0;
}

Vector3 UIWidget::worldCenter() const { return transform()->TransformPoint(localCenter()); }

// A 100 x 40 widget with a centred pivot sends (-50, -20) to (50, 20) through the transform, so
// rotation and scale are included.
void UIWidget::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = localRect();
    const Transform* t = transform();
    out[0] = t->TransformPoint({r.x, r.y, 0});
    out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

bool UIWidget::IsHitTarget() const {
    if (collider) return true;
    for (const auto& c : gameObject()->components()) {
        auto* i = dynamic_cast<UIInteractive*>(c.get());
        // A component that is disabled or takes no input does not count, so without `collider` the
        // widget is then no hit target.
        if (i && i->IsAlive() && i->enabled() && i->TakesInput()) return true;
    }
    return false;
}

float UIWidget::finalAlpha() const {
    float a = color.a;
    // Starts at the parent because the widget's own alpha is already in `a`. Disabled widgets and
    // panels are left out. An own alpha of 0.8 under a widget at 0.5 and a panel at 0.5 gives 0.2.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (auto* w = go->GetComponent<UIWidget>(); w && w->enabled()) a *= w->color.a;
        if (auto* p = go->GetComponent<UIPanel>(); p && p->enabled()) a *= p->alpha;
        // Checked last, so a widget or panel on the root object itself still counts.
        if (go->GetComponent<UIRoot>()) break;
    }
    // A panel on the widget's own object is not met by the loop above, which begins one level up.
    if (auto* p = gameObject()->GetComponent<UIPanel>(); p && p->enabled()) a *= p->alpha;
    return a;
}

UIPanel* UIWidget::panel() const { return gameObject()->GetComponentInParent<UIPanel>(); }
UIRoot* UIWidget::root() const { return gameObject()->GetComponentInParent<UIRoot>(); }

Vector2 PivotOffset(UIPivot p) {
    switch (p) {
    case UIPivot::TopLeft: return {0, 1};
    case UIPivot::Top: return {0.5f, 1};
    case UIPivot::TopRight: return {1, 1};
    case UIPivot::Left: return {0, 0.5f};
    case UIPivot::Center: return {0.5f, 0.5f};
    case UIPivot::Right: return {1, 0.5f};
    case UIPivot::BottomLeft: return {0, 0};
    case UIPivot::Bottom: return {0.5f, 0};
    case UIPivot::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as Center.
    return {0.5f, 0.5f};
}

namespace {
constexpr std::pair<const char*, UIPivot> kPivotNames[] = {
    {"TopLeft", UIPivot::TopLeft}, {"Top", UIPivot::Top},       {"TopRight", UIPivot::TopRight},
    {"Left", UIPivot::Left},       {"Center", UIPivot::Center}, {"Right", UIPivot::Right},
    {"BottomLeft", UIPivot::BottomLeft}, {"Bottom", UIPivot::Bottom}, {"BottomRight", UIPivot::BottomRight},
};
} // namespace

bool ReadPivot(const Json& j, UIPivot& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    for (const auto& [name, value] : kPivotNames)
        if (s == name) { out = value; return true; }
    return false;
}

bool ReadPivot(const Json& j, Vector2& out) {
    UIPivot p;
    // Names are tried first, then a pair of numbers. On failure `out` is left as it was, so a bad
    // template entry keeps the widget's current pivot.
    if (ReadPivot(j, p)) { out = PivotOffset(p); return true; }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    return false;
}

namespace {
Register<UIWidget> regWidget("UIWidget", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("width", &UIWidget::width);
    r.Field("height", &UIWidget::height);
    r.Field("depth", &UIWidget::depth);
    r.Field("collider", &UIWidget::collider);
    r.Setter("size", [](UIWidget& w, const Json& j, FieldContext&) {
        Vector2 s = j.get<Vector2>();
        w.SetDimensions(s.x, s.y);
    });
    r.Setter("pivot", [](UIWidget& w, const Json& j, FieldContext& ctx) {
        if (!ReadPivot(j, w.pivot)) ctx.Error("pivot '" + j.dump() + "' is neither a pivot name (TopLeft, Center, ...) nor [x, y]");
    });
    // "alpha" and "color" may both be given; templates apply fields in name order, so a colour
    // keeps an alpha that was given on its own.
    r.Setter("alpha", [](UIWidget& w, const Json& j, FieldContext&) {
        w.color.a = j.get<float>();
        w.alphaFromTemplate_ = true;
    });
    r.Setter("color", [](UIWidget& w, const Json& j, FieldContext&) {
        Color c = j.get<Color>();
        // With "alpha": 0.5 and an opaque "color", alpha is applied first and the colour then
        // takes over 0.5 instead of its own 1.
        if (w.alphaFromTemplate_) c.a = w.color.a;
        w.color = c;
    });
});
} // namespace

} // namespace ef
