#pragma once
// Sizes an orthographic camera from the design width: the whole design width stays in view on any
// screen shape (100 pixels per world unit).
#include "engine/core/Component.h"

namespace ef {
class Camera;
}

class QXCamera : public ef::Behaviour {
public:
    ef::Camera* thisCamera = nullptr; // the camera on this object when not set
    float designWidth = 720;          // pixels

    void Awake() override;

    // screen height / screen width x designWidth x 0.5 x 0.01.
    static float OrthographicSizeFor(int screenWidth, int screenHeight, float designWidth);
};
