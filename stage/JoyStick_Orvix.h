#pragma once
// The on-screen joystick: appears wherever a finger (or, on desktop, the mouse) goes down and reports
// a unit direction from its base to the knob while held. On desktop the arrow keys and WASD feed the
// same direction.
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {
class UICamera;
class UIWidget;
}

class JoyStick_Orvix : public ef::Behaviour, public IUpdateable {
public:
    // Knob offsets of this length or less count as centred.
    static constexpr float CENTRE_EPSILON = 1e-5f;
    // Base width to radius: half the width, in UI world units.
    static constexpr float RADIUS_SCALE = 0.001f;

    ef::UICamera* targetCamera = nullptr;
    ef::UIWidget* backGroundSprite = nullptr;
    ef::UIWidget* debugObj = nullptr;
    ef::Vector3 direction;
    ef::Vector3 RecentDirection;
    float radius = 0;
    bool isEditor = false;

    void Awake() override;
    void OnDisable() override;
    void Init();
    void MainUpdate(float deltaTime) override;

    ef::Vector3 GetDirection() const { return direction; }
    float GetHorizontal() const { return direction.x; }
    float GetVertical() const { return direction.y; }
    void JoyStickOff();

    // Whether the desktop build steers with the keyboard as well (on by default there).
    bool keyboardEnabled = true;

private:
    void TouchMode();
    void MouseMode();
    // Arrow keys / WASD; true when a key set the direction this frame.
    bool KeyboardMode();
    // A game controller's left stick or d-pad.
    bool PadMode();
    void Press(ef::Vector2 screen);
    void Drag(ef::Vector2 screen);
    ef::Vector3 ScreenToWorld(ef::Vector2 screen) const;
    void RecomputeRadius();
    void ShowWidgets(bool show);

    bool keyDriven_ = false;
    bool held_ = false;
};
