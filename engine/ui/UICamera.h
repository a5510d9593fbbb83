#pragma once
// The camera that "looks at" a UI root: conversions between UI world positions, the screen and the
// viewport, as the game's cameras offer them for the field. Put it on the root (or below it); it
// uses the root it sits under, else the first root.
//   viewport - 0..1 across the whole screen from the bottom-left corner
//   screen   - pixels, origin bottom-left
// z passes through unchanged.
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

class UIRoot;

class UICamera : public Behaviour {
public:
    UIRoot* root() const;
    // Half the screen height in UI world units (the root's scale makes this 1).
    float orthographicSize() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
};

} // namespace ef
