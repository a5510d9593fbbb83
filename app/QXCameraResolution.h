#pragma once
// Fixes a camera's view to a 9:16 frame: on a narrower screen the viewport loses height (bars above
// and below), on a wider one width (bars left and right). The bars stay black: the frame is cleared
// to opaque black before any camera draws, and the camera clears its own rectangle.
// CameraResolution is the same behaviour under its second name.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {
class Camera;
}

class QXCameraResolution : public ef::Behaviour {
public:
    static constexpr float kTargetAspect = 0.5625f; // 9:16

    void Start() override;

    // The viewport for a screen size; the two values not set keep those of `current`.
    static ef::Rect ViewportFor(ef::Rect current, int screenWidth, int screenHeight);
};

class CameraResolution : public QXCameraResolution {};
