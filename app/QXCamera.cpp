/*
 * Sets the camera's orthographic size once, on Awake, from the portrait view of the screen size,
 * so a later resize is not followed.
 */
#include "app/QXCamera.h"

#include "app/QXUtility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace {
ef::Register<QXCamera> reg("QXCamera", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("thisCamera", &QXCamera::thisCamera);
    r.Field("designWidth", &QXCamera::designWidth);
});
} // namespace

float QXCamera::OrthographicSizeFor(int screenWidth, int screenHeight, float designWidth) {
    if (screenWidth <= 0) return 0;
    // Half the view height in world units: 720 x 1280 with design width 720 gives 1280 / 720 x 720
    // x 0.5 x 0.01 = 6.4.
    return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * designWidth * 0.5f * 0.01f;
}

void QXCamera::Awake() {
    if (!thisCamera) thisCamera = GetComponent<ef::Camera>();
    if (!thisCamera) return;
    const int w = QXUtility::GetScreenWidth();
    const int h = QXUtility::GetScreenHeight();
    // A zero width keeps the camera's own size.
    if (w > 0) thisCamera->orthographicSize = OrthographicSizeFor(w, h, designWidth);
}
