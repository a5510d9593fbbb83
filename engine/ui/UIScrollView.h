#pragma once
// A scrolling area: put it on an object with a clipping UIPanel; the children are the content.
// Dragging anywhere on the content (or on a UIDragScrollView pointing here) moves the panel and
// shifts its clip back, so the clip stays in place on screen while the content slides. After a
// release the content keeps its momentum, slows down and springs back inside the clip.
// Movement and the spring run on real time, so scroll views work while the game is paused.
//
// Template: {"type": "UIScrollView", "movement": "Vertical", "momentumAmount": 35}
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"
#include "engine/ui/UIInteractive.h"

namespace ef {

class UIPanel;
class UIRoot;

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted };

class UIScrollView : public Behaviour {
public:
    UIScrollMovement movement = UIScrollMovement::Vertical;
    float momentumAmount = 35;   // how far a flick carries (larger: further)
    float dampenStrength = 9;    // how fast momentum fades (1/s)
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;

    UIPanel* panel() const;
    // Content bounds in the panel's local units (x, y = bottom-left); widgets on this object excluded.
    Rect ContentBounds() const;
    // True when the content is no larger than the clip along the movement.
    bool ContentFits() const;

    // Input (from the router or a UIDragScrollView), in design units.
    void Press(bool down);
    void Drag(Vector2 designDelta);
    bool isDragging() const { return pressed_; }

    // Moves the content by a delta in the panel's parent space (the clip stays put).
    void MoveRelative(Vector3 delta);
    // Content top-left to the clip's top-left.
    void ResetPosition();
    // Moves the content back inside the clip, at once or with the spring.
    void RestrictWithinBounds(bool instant);
    // How far the content would have to move to be inside the clip (panel parent space).
    Vector2 ConstrainOffset() const;

protected:
    void Update() override;

private:
    Vector2 DesignToParentDelta(Vector2 d) const;
    Vector2 Mask(Vector2 v) const;
    Vector2 velocity_;
    bool pressed_ = false;
    bool springing_ = false;
};

// Forwards drags on an item (a list row with its own button) to a scroll view; finds the enclosing
// one when `scrollView` is not set.
class UIDragScrollView : public UIInteractive {
public:
    UIScrollView* scrollView = nullptr;
    bool WantsDrag() const override { return true; }
    void OnPress(bool down, Vector2 p) override;
    void OnDragStart(Vector2 p) override;
    void OnDrag(Vector2 delta, Vector2 p) override;
    void OnDragEnd() override;

protected:
    void Start() override;

private:
    UIScrollView* Target();
};

} // namespace ef
