#pragma once
// An orthographic camera looking down the z axis at the field. Its transform gives the position
// (rotation is not applied); orthographicSize is half the view height in world units; rect is the
// normalised part of the screen it draws into (x, y from the bottom-left, width, height).
//
// Coordinate systems: world units; viewport (0..1 across the camera's rect, from the bottom-left);
// screen pixels (origin bottom-left, as Input reports them). z passes through: a screen or viewport
// point's z is the distance in front of the camera, and the world point's z = camera z + that.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {

enum class CameraClearFlags { SolidColor, Nothing };

class Camera : public Behaviour {
public:
    ~Camera() override;

    float orthographicSize = 5;
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0, 0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;          // cameras draw in ascending depth
    int cullingMask = -1;     // bit n set: objects on layer n are drawn
    static constexpr bool orthographic = true;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // The rect clamped to the screen, in pixels (origin bottom-left).
    Rect pixelRect() const;
    float aspect() const;           // pixel width / pixel height
    float pixelsPerUnit() const;    // screen pixels per world unit
    Vector2 halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    bool IsLayerVisible(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace ef
