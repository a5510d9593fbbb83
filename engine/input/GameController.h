#pragma once
// Game controllers through SDL's controller API: every pad that is plugged in (or attached as a
// virtual joystick) is opened, and their buttons and left sticks are merged, so any pad drives the
// game. Fed from the frame loop's SDL events by Input; read through Input's pad functions.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

union SDL_Event;

namespace ef {

// The buttons the game reads, in SDL_GameControllerButton order where SDL has them.
enum class PadButton : std::uint8_t { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

class GameController {
public:
    // Stick deflection below this (0..1) counts as rest.
    static constexpr float kDeadZone = 0.25f;

    static bool GetButtonDown(PadButton b) { return down_[Index(b)]; }
    static bool GetButton(PadButton b) { return held_[Index(b)]; }
    // The left stick, -1..1 each way, y up; zero inside the dead zone.
    static Vector2 leftStick();
    // Open pads.
    static int connectedCount();
    // True when any pad button went down this frame (the focus shows itself on pad use).
    static bool anyButtonDown() { return anyDown_; }

    static void BeginFrame();
    // Forgets this frame's presses (what went down), keeping what is held.
    static void ClearFrame() { BeginFrame(); }
    static void HandleEvent(const SDL_Event& e);
    // Closes the pads and forgets every state (shutdown, tests).
    static void Reset();

private:
    static std::size_t Index(PadButton b) { return static_cast<std::size_t>(b); }
    static void SetButton(int sdlButton, bool pressed);
    static constexpr std::size_t kCount = static_cast<std::size_t>(PadButton::Count);
    static inline std::array<bool, kCount> down_{}, held_{};
    static inline bool anyDown_ = false;
    static inline float axisX_ = 0, axisY_ = 0;
};

} // namespace ef
