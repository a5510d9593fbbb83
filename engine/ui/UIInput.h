#pragma once
// Routes the mouse and touches to widgets (the Input phase hook). A press goes to the topmost widget
// with a hit area under the pointer (UIRoot::HitTestScreen) - a widget without an input component
// simply stops it. Moving past a small threshold starts a drag: it goes to the pressed object's drag
// takers (sliders, drag handles) or else to the scroll view around it, and the press no longer
// counts as a click. Releasing over the pressed object clicks it. The mouse also hovers.
#include "engine/core/Math.h"

namespace ef {

class GameObject;

class UIInput {
public:
    static constexpr float kDragThreshold = 6; // design pixels

    static void Process();
    // Forgets pointers and hover (scene changes, tests).
    static void Reset();
    // The object under the mouse (null when none or while a button is held).
    static GameObject* hoveredObject();
    // True while any pointer is held on a widget.
    static bool IsPressingWidget();
};

} // namespace ef
