#pragma once
// Touches, mouse and keys for this frame. Screen positions are in pixels with the origin at the
// bottom-left corner of the screen (y grows upwards), as the cameras expect them.
// Synthetic input (scripts, the autoplay bot, tests) goes through the same queues as real events.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace ef {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int index) { return touches_.at(static_cast<std::size_t>(index)); }
    static bool touchSupported() { return touchSupported_; }

    static bool GetMouseButtonDown(int button) { return Valid(button) && down_[button]; }
    static bool GetMouseButton(int button) { return Valid(button) && held_[button]; }
    static bool GetMouseButtonUp(int button) { return Valid(button) && up_[button]; }
    static Vector2 mousePosition() { return mouse_; }

    // A key or a pad button went down this frame.
    static bool anyKeyDown();
    // Key names as SDL names them: "Escape", "Space", "Up", "Left", "W", "A", "Return", ...
    static bool GetKeyDown(std::string_view name);
    static bool GetKey(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool GetKeyDownCode(std::int32_t keycode);
    static bool GetKeyCode(std::int32_t keycode);

    // "Back" this frame: Escape, the phone's Back key, a pad's B button or the browser's Back
    // gesture (InjectBack). Screens answer it as their close or cancel button.
    static bool GetBackDown();
    // A pad's Start button this frame (pauses a run).
    static bool GetPauseDown();
    // Where the pads point the hero: the left stick, else the d-pad; zero at rest.
    static Vector2 padDirection();
    // A focus move asked this frame by a pad's d-pad: (-1, 0) left, (0, 1) up, ...; zero for none.
    static Vector2 padNavigation();
    // A pad's A button this frame (presses the focused button).
    static bool GetPadSubmitDown();
    static void InjectBack() { backInjected_ = true; }

    // Frame loop: clears this-frame flags and ages touches; then events are fed in.
    static void BeginFrame();
    // scaleX/Y turn window coordinates into drawable pixels (high-DPI windows).
    static void HandleEvent(const SDL_Event& e, int screenWidth, int screenHeight, float scaleX, float scaleY);

    // Synthetic input in screen pixels (origin bottom-left).
    static void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
    static void InjectMouseButton(int button, bool pressed, Vector2 position);
    static void InjectMouseMove(Vector2 position);
    static void InjectKey(std::int32_t keycode, bool pressed);
    static void Reset();

private:
    static bool Valid(int b) { return b >= 0 && b < 3; }
    static inline std::vector<Touch> touches_;
    static inline std::array<bool, 3> down_{}, held_{}, up_{};
    static inline Vector2 mouse_;
    static inline std::vector<std::int32_t> keysDown_, keysHeld_, keysUp_;
    static inline bool touchSupported_ = false;
    static inline bool backInjected_ = false;
};

} // namespace ef
