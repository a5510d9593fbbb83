#pragma once
// The autoplay bot outside a run: the lobby, its screens and the tutorial chapters, played through
// the real input path as a person would. Through the first start it follows the tutorial (taps
// anywhere on text steps, taps the highlighted button on button steps), recruits the tutorial hero
// and chooses it, buys one trait level when the gold allows, then opens the stage selection and
// starts the first stage. Later visits to the lobby go straight to the next run.
#include <string>

#include "engine/core/Math.h"

namespace ef {
class GameObject;
}

class AutoPlayMenus {
public:
    // One step, in the bot's input phase. True when the menus took this frame (a tap, or waiting
    // for a screen or chapter to open); false when the run's own steering and popup presses apply.
    static bool InputStep();
    // Back to a fresh start (tests).
    static void Reset();

    // What the bot would press now on the screen on top ("" when the menus have nothing to do);
    // an object path under the UI root, as the UI script names it.
    static std::string NextPress();
};
