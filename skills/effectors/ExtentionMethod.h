#pragma once
// Small geometry helpers shared by the area and weapon effectors.
#include "engine/core/Math.h"

namespace ef {
class Camera;
class Transform;
} // namespace ef

class ExtentionMethod {
public:
    ExtentionMethod() = delete;

    // A point drawn uniformly from the disc of radius `redius` around the centre.
    static ef::Vector3 GetCircleRandomPosition2D(ef::Vector3 center, float redius);
    // Strictly inside the camera's view rectangle (half-width from the screen's aspect).
    static bool IsInsideCameraScreen(const ef::Camera* _targetCamera, ef::Vector3 _position);
    // Turns `t` about the view axis so that its local right axis points along the planar part of `d`
    // (the turn that puts local up on d, plus 90 degrees). A zero planar part leaves it as it is.
    static void FaceDirection(ef::Transform* t, ef::Vector3 d);
};
