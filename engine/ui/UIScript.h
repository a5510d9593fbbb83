#pragma once
// Scripted input: plays the game as a person would, through the real input path (synthetic mouse
// events and keys go into Input, and the widgets react as they do to a hand). One command a line:
//
//   wait S                 wait S seconds of real time
//   click PATH             click the widget at that object path under the UI root at its centre
//                          (pressed this frame, released the next), e.g. click LobbyPage/BtnStart
//   tap X Y                press and release at a point
//   drag X1 Y1 X2 Y2 S     press at the first point, move to the second over S seconds, release
//   key K                  press and release a key (SDL key names: Escape, Space, Return, A, ...)
//   # comment              blank lines and everything after '#' are ignored
//
// Points are in design pixels of the 720 x 1280 layout with the origin at its TOP-LEFT corner and
// y growing DOWN (as one measures on a screenshot of the design): (360, 640) is the centre.
//
// A widget named by `click` that is missing, hidden or covered by another widget is waited for up
// to one second (screens open with animations); after that, or on any line that cannot be carried
// out, the program stops: "script line N: <reason>" is logged and the exit status is 3.
#include <string>

#include "engine/core/Math.h"

namespace ef {

class UIScript {
public:
    // Reads and checks the whole file; false with "script line N: ..." (or a read error) in `error`.
    static bool Start(const std::string& path, std::string& error);
    static bool StartText(const std::string& text, const std::string& name, std::string& error);
    static void Stop();
    static bool running();
    static bool finished();
    // The reason the script stopped the program ("" when it did not).
    static const std::string& failure();

    // Design point (top-left origin, y down) to screen pixels (bottom-left origin).
    static Vector2 ToScreen(float x, float y);
    // Runs the current command (the Input phase hook, before the widgets see the input).
    static void Tick();
    static constexpr float kWidgetGrace = 1.0f;
};

} // namespace ef
