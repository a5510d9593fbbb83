/*
 * Converts points between UI world space, screen pixels and the 0..1 viewport. The root does the
 * world conversions, the screen size gives the viewport ones, and the world-viewport pair chains
 * the two.
 */
#include "engine/ui/UICamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIRoot.h"

namespace ef {

UIRoot* UICamera::root() const {
    if (UIRoot* r = gameObject()->GetComponentInParent<UIRoot>()) return r;
    return UIRoot::Get();
}

float UICamera::orthographicSize() const {
    UIRoot* r = root();
    if (!r) return 1;
    // Visible design height times the root's world scale, halved: 1280 at a scale of 1/640 gives
    // 1.
    return r->transform()->lossyScale().y * UIRoot::VisibleSize().y * 0.5f;
}

Vector3 UICamera::WorldToScreenPoint(Vector3 world) const {
    UIRoot* r = root();
    // With no root the point comes back unchanged.
    if (!r) return world;
    const Vector2 s = r->WorldToScreen(world);
    return {s.x, s.y, world.z};
}

Vector3 UICamera::ScreenToWorldPoint(Vector3 screen) const {
    UIRoot* r = root();
    if (!r) return screen;
    Vector3 w = r->ScreenToWorld({screen.x, screen.y});
    // Only x and y go through the root, so z is put back from the input.
    w.z = screen.z;
    return w;
}

Vector3 UICamera::ScreenToViewportPoint(Vector3 s) const {
    // A screen size of zero counts as 1 to keep the division defined.
    const float w = static_cast<float>(Screen::width() > 0 ? Screen::width() : 1);
    const float h = static_cast<float>(Screen::height() > 0 ? Screen::height() : 1);
    return {s.x / w, s.y / h, s.z};
}

Vector3 UICamera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 UICamera::WorldToViewportPoint(Vector3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }
Vector3 UICamera::ViewportToWorldPoint(Vector3 viewport) const { return ScreenToWorldPoint(ViewportToScreenPoint(viewport)); }

namespace {
Register<UICamera> regCamera("UICamera", [](auto& r) { r.template Base<Behaviour>(); });
} // namespace

} // namespace ef
