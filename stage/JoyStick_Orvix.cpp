/*
 * Turns touch, mouse, keys or a pad into one direction that others poll. MainUpdate, which runs
 * once Init has registered it, picks the source for the frame. Touch and mouse go through Press,
 * which places the base, and Drag, which measures from it; keys and pad write the direction
 * straight away. held_ ties the frames of one press together until JoyStickOff ends it.
 */
#include "stage/JoyStick_Orvix.h"

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UIWidget.h"

namespace {

ef::Register<JoyStick_Orvix> reg("JoyStick_Orvix", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("targetCamera", &JoyStick_Orvix::targetCamera);
    r.Field("backGroundSprite", &JoyStick_Orvix::backGroundSprite);
    r.Field("debugObj", &JoyStick_Orvix::debugObj);
    r.Field("keyboardEnabled", &JoyStick_Orvix::keyboardEnabled);
});

// Phones read fingers; every other build is a desktop build and reads the mouse.
constexpr bool kDesktopBuild =
#if defined(__ANDROID__) || defined(EMBERFIELD_PHONE)
    false;
#else
    true;
#endif

} // namespace

void JoyStick_Orvix::Awake() {
    isEditor = kDesktopBuild;
    RecomputeRadius();
    ShowWidgets(false);
}

void JoyStick_Orvix::OnDisable() { JoyStickOff(); }

void JoyStick_Orvix::Init() { UpdateManager::Instance()->AddUpdate(this); }

// Half the base's width, scaled to world units: a width of 400 gives 400 * 0.5 * 0.001 = 0.2. It
// is worked out again on each press and drag, so a resized base takes effect at once.
void JoyStick_Orvix::RecomputeRadius() {
    radius = backGroundSprite ? backGroundSprite->width * 0.5f * RADIUS_SCALE : 0.f;
}

void JoyStick_Orvix::ShowWidgets(bool show) {
    if (backGroundSprite) backGroundSprite->gameObject()->SetActive(show);
    if (debugObj) debugObj->gameObject()->SetActive(show);
}

ef::Vector3 JoyStick_Orvix::ScreenToWorld(ef::Vector2 screen) const {
    if (!targetCamera) return {screen.x, screen.y, 0};
    return targetCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

void JoyStick_Orvix::MainUpdate(float) {
    // Pausing drops the press. A finger or button still down afterwards starts a new one through
    // Drag, which presses again when held_ is false.
    if (ef::Time::timeScale() <= 0) {
        JoyStickOff();
        return;
    }
    // With no finger down and the pad centred, TouchMode still runs: its empty-touch branch is
    // what releases the stick.
    if (!isEditor) {
        // A pad steers while no finger is down.
        if (ef::Input::touchCount() > 0 || !PadMode()) TouchMode();
        return;
    }
    // Desktop: fingers (a touch screen, or synthetic touches) win over the mouse, the mouse over keys.
    if (ef::Input::touchCount() > 0) TouchMode();
    else if (held_ || ef::Input::GetMouseButton(0) || ef::Input::GetMouseButtonDown(0)) MouseMode();
    else if (!KeyboardMode()) JoyStickOff();
}

void JoyStick_Orvix::TouchMode() {
    if (ef::Input::touchCount() == 0 || ef::Time::timeScale() <= 0) {
        JoyStickOff();
        return;
    }
    const ef::Touch& touch = ef::Input::GetTouch(0);
    switch (touch.phase) {
    case ef::TouchPhase::Began: Press(touch.position); break;
    case ef::TouchPhase::Moved: Drag(touch.position); break;
    case ef::TouchPhase::Ended: JoyStickOff(); break;
    case ef::TouchPhase::Stationary:
    case ef::TouchPhase::Canceled: break; // the hero keeps the last direction while the finger rests
    }
}

// held_ brings the frame here once more after the button has gone up, so the last branch can
// release the stick.
void JoyStick_Orvix::MouseMode() {
    if (ef::Time::timeScale() <= 0) {
        JoyStickOff();
        return;
    }
    const ef::Vector2 mouse = ef::Input::mousePosition();
    // The down test comes first because the button also counts as held in that frame, and Drag
    // alone would miss a new press.
    if (ef::Input::GetMouseButtonDown(0)) Press(mouse);
    else if (ef::Input::GetMouseButton(0)) Drag(mouse);
    else JoyStickOff();
}

bool JoyStick_Orvix::PadMode() {
    const ef::Vector2 pad = ef::Input::padDirection();
    if (pad.x == 0 && pad.y == 0) return false;
    // Only the angle of the tilt survives: a pad at (0.3, 0.4) gives (0.6, 0.8).
    direction = RecentDirection = ef::Vector3{pad.x, pad.y, 0}.normalized();
    keyDriven_ = true;
    return true;
}

bool JoyStick_Orvix::KeyboardMode() {
    if (!keyboardEnabled) return PadMode();
    using ef::Input;
    // Opposite keys cancel out, and a sum of zero lets the pad steer instead. Right and Up
    // together give (1, 1), normalised to about (0.71, 0.71), so diagonals are no faster.
    float x = 0, y = 0;
    if (Input::GetKey("Left") || Input::GetKey("A")) x -= 1;
    if (Input::GetKey("Right") || Input::GetKey("D")) x += 1;
    if (Input::GetKey("Down") || Input::GetKey("S")) y -= 1;
    if (Input::GetKey("Up") || Input::GetKey("W")) y += 1;
    if (x == 0 && y == 0) return PadMode();
    direction = RecentDirection = ef::Vector3{x, y, 0}.normalized();
    keyDriven_ = true;
    return true;
}

void JoyStick_Orvix::Press(ef::Vector2 screen) {
    // A press in a notch's or the home indicator's band puts the ring just clear of it.
    RecomputeRadius();
    // Measures how much world 100 screen units cover, to turn the radius into screen units for
    // KeepInside. If they cover 0.5 and the radius is 0.2, the margin is 0.2 * 100 / 0.5 = 40. A
    // zero measure gives no margin instead of a division by zero.
    const float worldPer100 = (ScreenToWorld({screen.x + 100, screen.y}) - ScreenToWorld(screen)).magnitude();
    screen = ef::UISafeArea::KeepInside(screen, worldPer100 > 0 ? radius * 100 / worldPer100 : 0);
    const ef::Vector3 p = ScreenToWorld(screen);
    ShowWidgets(true);
    if (backGroundSprite) backGroundSprite->transform()->set_position(p);
    if (debugObj) debugObj->transform()->set_position(p);
    held_ = true;
    keyDriven_ = false;
}

void JoyStick_Orvix::Drag(ef::Vector2 screen) {
    if (!held_) {
        // A drag without a press (the press came while paused): start here.
        Press(screen);
        return;
    }
    RecomputeRadius();
    const ef::Vector3 p = ScreenToWorld(screen);
    // The base's own position is used, not the point pressed, because KeepInside may have shifted
    // it.
    const ef::Vector3 base = backGroundSprite ? backGroundSprite->transform()->position() : p;
    ef::Vector2 o{p.x - base.x, p.y - base.y};
    // Keeps the knob on the ring without changing its angle: radius 0.2 and offset (0.3, 0.4) give
    // (0.12, 0.16).
    if (o.magnitude() > radius) o = o.normalized() * radius;
    const ef::Vector3 knob{base.x + o.x, base.y + o.y, base.z};
    if (debugObj) debugObj->transform()->set_position(knob);
    const ef::Vector3 delta = knob - base;
    direction = RecentDirection = delta.magnitude() > CENTRE_EPSILON ? delta.normalized() : ef::Vector3{};
}

// Runs on every idle desktop frame, so repeating it must stay harmless. RecentDirection is left as
// it was, for callers that need the last heading after release.
void JoyStick_Orvix::JoyStickOff() {
    if (!(direction == ef::Vector3{})) direction = {};
    ShowWidgets(false);
    held_ = false;
    keyDriven_ = false;
}
