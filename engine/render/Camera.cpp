/*
 * Loads a camera's fields from JSON, keeps the render system's camera list in step with the
 * enabled state, and converts points between world, viewport and screen. Viewport space is the
 * hub: the world side uses the transform's position and halfExtents(), the screen side uses
 * pixelRect(), and the two world-screen conversions chain both. Nothing is cached, so a changed
 * rect, size or screen shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace ef {
namespace {

Register<Camera> reg("Camera", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("rect", &Camera::rect);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("depth", &Camera::depth);
    r.Setter("cullingMask", [](Camera& c, const Json& j, FieldContext& ctx) {
        // A bit mask, or a list of layer numbers.
        if (j.is_number_integer()) { c.cullingMask = j.get<int>(); return; }
        if (j.is_array()) {
            // Start from no layers, because the default mask of -1 has every bit set. The list [0,
            // 3] gives 1 | 8 = 9; a bad entry is reported and skipped while the others still
            // count.
            c.cullingMask = 0;
            for (const auto& l : j) {
                if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) { ctx.Error("\"cullingMask\" layers are numbers 0..31"); continue; }
                c.cullingMask |= 1 << l.get<int>();
            }
            return;
        }
        ctx.Error("\"cullingMask\" must be a bit mask or a list of layer numbers");
    });
    r.Setter("clearFlags", [](Camera& c, const Json& j, FieldContext& ctx) {
        // A value that is not a string becomes "" and so ends in the error branch, leaving the
        // flag as it was.
        const std::string v = j.is_string() ? j.get<std::string>() : "";
        if (v == "SolidColor") c.clearFlags = CameraClearFlags::SolidColor;
        else if (v == "Nothing") c.clearFlags = CameraClearFlags::Nothing;
        else ctx.Error("\"clearFlags\" is \"SolidColor\" or \"Nothing\"");
    });
});

} // namespace

// RemoveCamera ignores a camera that is not listed, so this may follow OnDisable; the list holds
// raw pointers and must not outlive the camera.
Camera::~Camera() { RenderSystem::Get().RemoveCamera(this); }

void Camera::OnEnable() { RenderSystem::Get().AddCamera(this); }
void Camera::OnDisable() { RenderSystem::Get().RemoveCamera(this); }

Camera* Camera::main() {
    const auto& cams = allCameras();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::allCameras() { return RenderSystem::Get().cameras(); }

// The edges are clamped, not the width, so a rect that hangs off the screen shrinks: x = 0.75 with
// width 0.5 spans 0.75..1, which is 200 pixels from x = 600 on a screen 800 wide.
Rect Camera::pixelRect() const {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    const float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return {x0 * sw, y0 * sh, std::max(0.f, x1 - x0) * sw, std::max(0.f, y1 - y0) * sh};
}

float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.f;
}

// A view 600 pixels high with size 5 shows 10 units, so 60 pixels each. The 0 for a size that is
// not positive makes RenderSystem::Cull select nothing.
float Camera::pixelsPerUnit() const {
    const Rect p = pixelRect();
    return orthographicSize > 0 ? p.height / (2.f * orthographicSize) : 0.f;
}

// With the camera at x = 10 and a half width of 8, world x = 14 gives 4 / 16 + 0.5 = 0.75. A view
// without area answers with its centre instead of dividing by zero.
Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    const Vector3 c = transform()->position();
    const Vector2 h = halfExtents();
    if (h.x <= 0 || h.y <= 0) return {0.5f, 0.5f, w.z - c.z};
    return {(w.x - c.x) / (2 * h.x) + 0.5f, (w.y - c.y) / (2 * h.y) + 0.5f, w.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Vector3 c = transform()->position();
    const Vector2 h = halfExtents();
    return {c.x + (v.x - 0.5f) * 2 * h.x, c.y + (v.y - 0.5f) * 2 * h.y, c.z + v.z};
}

// Points outside the rect are not clamped; they give values below 0 or above 1.
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0.5f, p.height > 0 ? (s.y - p.y) / p.height : 0.5f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

} // namespace ef
