#pragma once
// The part of the screen no notch, rounded corner or home indicator covers. The platform reports the
// insets in drawable pixels (the web page from CSS env(safe-area-inset-*); native windows have none,
// so there the safe area is the visible area). Anchors at a side or corner keep inside it.
#include "engine/core/Math.h"

namespace ef {

struct SafeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

class UISafeArea {
public:
    static void SetInsets(SafeInsets pixels);
    static SafeInsets Insets() { return insets_; }
    // The visible area less the insets, in the UI root's design units (x, y = bottom-left).
    static Rect DesignRect();
    // A screen point (drawable pixels, origin bottom-left) moved into the safe area; on a side that has
    // an inset it also keeps `margin` pixels from the edge (a joystick ring's radius). Sides without an
    // inset are left alone, so with no insets every point stays where it is.
    static Vector2 KeepInside(Vector2 screen, float margin);

private:
    static inline SafeInsets insets_{};
};

} // namespace ef
