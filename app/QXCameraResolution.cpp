/*
 * Computes a centred viewport from the screen's aspect ratio and applies it once, on Start, to the
 * camera on the same object.
 */
#include "app/QXCameraResolution.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace {
ef::Register<QXCameraResolution> reg("QXCameraResolution", [](auto& r) { r.template Base<ef::Behaviour>(); });
ef::Register<CameraResolution> regAlias("CameraResolution", [](auto& r) { r.template Base<QXCameraResolution>(); });
} // namespace

ef::Rect QXCameraResolution::ViewportFor(ef::Rect current, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return current;
    // Below 1 the screen is narrower than the target. 1080 x 2400 gives 0.45 / 0.5625 = 0.8:
    // height 0.8, y 0.1. A square screen gives about 1.78: width 0.5625, x about 0.219.
    const float a = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / kTargetAspect;
    ef::Rect r = current;
    if (a < 1) {
        r.height = a;
        r.y = (1 - a) / 2;
    } else {
        r.width = 1 / a;
        r.x = (1 - 1 / a) / 2;
    }
    return r;
}

void QXCameraResolution::Start() {
    ef::Camera* camera = GetComponent<ef::Camera>();
    if (!camera) return;
    camera->rect = ViewportFor(camera->rect, ef::Screen::width(), ef::Screen::height());
}
