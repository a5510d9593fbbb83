#pragma once
// A panel groups the widgets below it into one drawing layer. Panels draw in ascending `depth`
// (screens are stacked by raising their panels' depth); inside a panel widgets draw by their own
// depth. A clipping panel (scroll views) shows its widgets only inside `clipRegion`.
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

class UIPanel : public Behaviour {
public:
    int depth = 0;
    float alpha = 1;   // multiplies every widget below
    bool clipping = false;
    // Clip area in the panel's local units: x, y = centre, width, height.
    Rect clipRegion{0, 0, 720, 1280};
    // Added to the clip centre; a scroll view moves the panel and shifts this back so the clip stays put.
    Vector2 clipOffset;

    // The clip area in local units as a rectangle (x, y = bottom-left).
    Rect localClipRect() const {
        return {clipRegion.x + clipOffset.x - clipRegion.width * 0.5f, clipRegion.y + clipOffset.y - clipRegion.height * 0.5f,
                clipRegion.width, clipRegion.height};
    }
};

} // namespace ef
