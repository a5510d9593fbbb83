#pragma once
// Keeps an object at a side or corner of the screen (or of a container widget), so layouts follow
// phones of any shape. The point is the side of the visible area, plus `relativeOffset` times the
// area's size, plus `pixelOffset` in design pixels. For a side or corner of the screen the area is the
// safe area (engine/ui/UISafeArea: clear of notches and the home indicator). Re-applied every frame (cheap) unless
// `runOnlyOnce`, so a change of screen size or of the fields takes effect at once.
//
// Template: {"type": "UIAnchor", "side": "Top", "relativeOffset": [0, 0.04], "pixelOffset": [0, -20]}
//
// UIStretch sizes its object's widget to the visible screen (times `relativeSize`): full-screen
// dimmers and input blockers.
//   {"type": "UIStretch", "style": "Both", "relativeSize": [1, 1]}
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

class UIWidget;

enum class UIAnchorSide { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

class UIAnchor : public Behaviour {
public:
    UIAnchorSide side = UIAnchorSide::Center;
    Vector2 relativeOffset;
    Vector2 pixelOffset;
    UIWidget* container = nullptr;
    bool runOnlyOnce = false;

    // Moves the object to its anchor point now.
    void Apply();
    // The anchor point in design units of the root (without touching the object).
    Vector2 AnchorPoint() const;

protected:
    void OnEnable() override { Apply(); }
    void Update() override;

private:
    bool applied_ = false;
};

enum class UIStretchStyle { None, Horizontal, Vertical, Both };

class UIStretch : public Behaviour {
public:
    UIStretchStyle style = UIStretchStyle::Both;
    Vector2 relativeSize{1, 1};
    Vector2 padding;   // design pixels added to the size

    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

} // namespace ef
