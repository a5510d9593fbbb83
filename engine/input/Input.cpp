/*
 * Turns SDL events into touch, mouse and key state that game code polls during the frame.
 * HandleEvent converts coordinates and passes touches, mouse and keys to the Inject functions, so
 * synthetic input changes the same state as real devices; controller events go on to
 * GameController. BeginFrame has to come before the frame's events, because it wipes the one-frame
 * flags while keeping what is held.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/input/GameController.h"

namespace ef {
namespace {
bool Contains(const std::vector<std::int32_t>& v, std::int32_t k) { return std::find(v.begin(), v.end(), k) != v.end(); }
// The copy supplies the terminating null that SDL needs and a string_view may lack. A name SDL
// does not know gives SDLK_UNKNOWN.
std::int32_t KeyFromName(std::string_view name) { return SDL_GetKeyFromName(std::string(name).c_str()); }
} // namespace

bool Input::GetKeyDown(std::string_view name) { return GetKeyDownCode(KeyFromName(name)); }
bool Input::GetKey(std::string_view name) { return GetKeyCode(KeyFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return Contains(keysUp_, KeyFromName(name)); }
// Without the guard, an unknown name would match a key event that SDL reports with no keycode.
bool Input::GetKeyDownCode(std::int32_t k) { return k != SDLK_UNKNOWN && Contains(keysDown_, k); }
bool Input::GetKeyCode(std::int32_t k) { return k != SDLK_UNKNOWN && Contains(keysHeld_, k); }

bool Input::anyKeyDown() { return !keysDown_.empty() || GameController::anyButtonDown(); }

bool Input::GetBackDown() {
    // backInjected_ lasts until the next BeginFrame, so InjectBack has to be called after it to be
    // seen in that frame.
    return backInjected_ || GetKeyDownCode(SDLK_ESCAPE) || GetKeyDownCode(SDLK_AC_BACK) || GameController::GetButtonDown(PadButton::B);
}

bool Input::GetPauseDown() { return GameController::GetButtonDown(PadButton::Start); }

bool Input::GetPadSubmitDown() { return GameController::GetButtonDown(PadButton::A); }

Vector2 Input::padDirection() {
    const Vector2 stick = GameController::leftStick();
    // The exact comparison with zero works because leftStick returns a plain zero vector inside
    // the dead zone.
    if (stick.x != 0 || stick.y != 0) return stick;
    Vector2 d;
    // Opposite directions cancel out, and a diagonal such as right plus up gives (1, 1), which is
    // not normalised.
    if (GameController::GetButton(PadButton::DpadLeft)) d.x -= 1;
    if (GameController::GetButton(PadButton::DpadRight)) d.x += 1;
    if (GameController::GetButton(PadButton::DpadDown)) d.y -= 1;
    if (GameController::GetButton(PadButton::DpadUp)) d.y += 1;
    return d;
}

Vector2 Input::padNavigation() {
    // Reads presses rather than held buttons, so holding a direction moves the focus once. When
    // several go down in one frame the first match wins, left and right before down and up.
    if (GameController::GetButtonDown(PadButton::DpadLeft)) return {-1, 0};
    if (GameController::GetButtonDown(PadButton::DpadRight)) return {1, 0};
    if (GameController::GetButtonDown(PadButton::DpadDown)) return {0, -1};
    if (GameController::GetButtonDown(PadButton::DpadUp)) return {0, 1};
    return {};
}

void Input::BeginFrame() {
    backInjected_ = false;
    GameController::BeginFrame();
    down_.fill(false);
    up_.fill(false);
    keysDown_.clear();
    keysUp_.clear();
    // Ended touches leave; the rest become stationary until they move again.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        // InjectTouch adds to the delta, so it has to start each frame at zero.
        t.deltaPosition = {};
    }
}

void Input::InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::Began || it == touches_.end()) {
        // A finger id that begins again replaces its old entry, which keeps one touch per id.
        if (it != touches_.end()) touches_.erase(it);
        // A move from an unknown finger is taken as its beginning; an end or cancel keeps its
        // phase and stays listed until the next BeginFrame.
        touches_.push_back(Touch{fingerId, position, {}, phase == TouchPhase::Moved || phase == TouchPhase::Stationary ? TouchPhase::Began : phase});
        return;
    }
    // Needs the old position, so it comes before the assignment. Several moves in a frame add up:
    // from (10, 10) to (12, 10) and then (15, 11) gives a delta of (5, 1).
    it->deltaPosition += position - it->position;
    it->position = position;
    // A touch that began this frame stays "began" even if it also moved.
    if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) it->phase = phase;
}

void Input::InjectMouseButton(int button, bool pressed, Vector2 position) {
    mouse_ = position;
    if (!Valid(button)) return;
    // A press and release in the same frame leave both down_ and up_ set, with held_ false.
    if (pressed) { down_[button] = true; held_[button] = true; }
    else { up_[button] = true; held_[button] = false; }
}

void Input::InjectMouseMove(Vector2 position) { mouse_ = position; }

void Input::InjectKey(std::int32_t k, bool pressed) {
    if (pressed) {
        // A press of a key already held is ignored, so each key appears at most once in keysHeld_.
        if (!Contains(keysHeld_, k)) { keysDown_.push_back(k); keysHeld_.push_back(k); }
    } else {
        std::erase(keysHeld_, k);
        keysUp_.push_back(k);
    }
}

void Input::HandleEvent(const SDL_Event& e, int screenWidth, int screenHeight, float scaleX, float scaleY) {
    // Scales to drawable pixels first, then flips y: with a scale of 2 and a screen height of
    // 1600, window y 100 becomes 1400.
    auto toScreen = [&](float x, float y) { return Vector2{x * scaleX, static_cast<float>(screenHeight) - y * scaleY}; };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; letting them through would report each tap
        // twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // touches arrive as finger events
        // Middle and side buttons all share slot 2.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        InjectMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Set by the first finger event, and Reset leaves it set.
        touchSupported_ = true;
        // Finger coordinates are normalised to the window.
        Vector2 p{e.tfinger.x * static_cast<float>(screenWidth), static_cast<float>(screenHeight) * (1.f - e.tfinger.y)};
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        InjectTouch(static_cast<int>(e.tfinger.fingerId), p, phase);
        break;
    }
    case SDL_KEYDOWN:
        // InjectKey already ignores held keys, but after Reset has emptied keysHeld_ an
        // auto-repeat would otherwise count as a fresh press.
        if (!e.key.repeat) InjectKey(e.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        InjectKey(e.key.keysym.sym, false);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: GameController::HandleEvent(e); break;
    default: break;
    }
}

void Input::Reset() {
    backInjected_ = false;
    // Drops only this frame's pad presses; the pads stay open, and their held buttons and stick
    // positions are kept. The mouse position is left alone too.
    GameController::ClearFrame();
    touches_.clear();
    down_.fill(false);
    held_.fill(false);
    up_.fill(false);
    keysDown_.clear();
    keysHeld_.clear();
    keysUp_.clear();
}

} // namespace ef
