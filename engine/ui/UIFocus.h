#pragma once
// A visible focus for pads and keys: the d-pad (or the arrow keys) moves it between the buttons,
// toggles and sliders of one screen, a pad's A (or Return, once the focus shows) presses the focused
// one through the real input path (a mouse press at its centre, released the next frame), and left
// and right change a focused slider. The game says which screen holds the focus (SetScope); only
// widgets under it that a press at their centre would reach can take it. The focus shows on the
// first pad or arrow press and hides again when the mouse or a finger is used.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace ef {

class UIFocus {
public:
    // How much left and right change a focused slider.
    static constexpr float kSliderStep = 0.1f;

    // Widgets below `scope` take the focus; null: nothing does (a run's field, where the d-pad
    // moves the hero). A new scope drops the focus. `preferred` (the screen's cancel button, say)
    // is where the focus first shows; without it, the topmost-left widget.
    static void SetScope(GameObject* scope, GameObject* preferred = nullptr);
    static GameObject* scope();
    // The focused object (null when none); whether the frame around it is drawn.
    static GameObject* focused();
    static bool visible();

    // Moves the focus to the nearest widget in a direction (design axes, y up); the first press
    // only shows the focus on the topmost-left widget. False when nothing can take it.
    static bool Move(Vector2 direction);
    // Presses the focused widget; false when there is none.
    static bool Submit();
    static void Hide();
    static void Reset();

    // The Input-phase hook (before the widgets read the pointer).
    static void Process();
    // Draws the frame around the focused widget (after the widgets).
    static void Draw();
};

} // namespace ef
