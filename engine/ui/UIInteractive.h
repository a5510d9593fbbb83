#pragma once
// The base of the components that take pointer input (buttons, toggles, sliders, drag handles,
// drop-down lists, listeners). The input router finds them on the object of the widget that was
// hit and calls these in order: OnHover, OnPress(true), OnDragStart/OnDrag/OnDragEnd, OnPress(false),
// OnClick. Positions are in the UI root's design units (centre origin, y up).
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

class UIInteractive : public Behaviour {
public:
    // False: the component is present but takes no input (its widget is then no hit area for it).
    virtual bool TakesInput() const { return true; }
    virtual void OnHover(bool over) {}
    virtual void OnPress(bool pressed, Vector2 designPoint) {}
    virtual void OnClick() {}
    // True when this component takes drags itself (sliders, scroll handles); a press on an object
    // without one passes its drags to the enclosing scroll view.
    virtual bool WantsDrag() const { return false; }
    virtual void OnDragStart(Vector2 designPoint) {}
    virtual void OnDrag(Vector2 designDelta, Vector2 designPoint) {}
    virtual void OnDragEnd() {}
};

} // namespace ef
