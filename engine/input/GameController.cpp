/*
 * Keeps SDL controllers open while they are plugged in and folds their events into one shared set
 * of button and stick states. Device events add or remove handles in the Pads list, while button
 * and axis events update the static state whichever pad sent them. BeginFrame has to run before a
 * frame's events, since it clears the presses that SetButton records.
 */
#include "engine/input/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"

namespace ef {
namespace {

std::vector<SDL_GameController*>& Pads() {
    static std::vector<SDL_GameController*> pads;
    return pads;
}

void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    auto& pads = Pads();
    if (std::find(pads.begin(), pads.end(), pad) != pads.end()) {
        SDL_GameControllerClose(pad); // opened twice: SDL counts references
        return;
    }
    pads.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("Controller connected: ") + (name ? name : "unnamed"));
}

// A removal event carries a joystick instance id, whereas OpenPad gets a device index, so the
// match goes through each pad's joystick.
void ClosePad(SDL_JoystickID id) {
    auto& pads = Pads();
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        return;
    }
}

// -32768 / 32767 falls just below -1, so the clamp is what keeps the result within -1..1.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

// The controller subsystem is opened by the window start; headless runs (tests, the browser's
// canvas) open it here so pads work the same everywhere.
FrameModule module("controllers", [] {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("No controller support: ") + SDL_GetError());
    FrameHooks::Add(Phase::Shutdown, 60, [] { GameController::Reset(); });
});

} // namespace

Vector2 GameController::leftStick() {
    // The dead zone is round, tested on the length: (0.2, 0.1) gives 0.22 and reads as rest, (0.2,
    // 0.2) gives 0.28 and is returned unscaled.
    const float m = std::sqrt(axisX_ * axisX_ + axisY_ * axisY_);
    if (m < kDeadZone) return {};
    return {axisX_, axisY_};
}

int GameController::connectedCount() { return static_cast<int>(Pads().size()); }

void GameController::BeginFrame() {
    down_.fill(false);
    anyDown_ = false;
}

void GameController::SetButton(int sdlButton, bool pressed) {
    // SDL has button codes past DpadRight, such as paddles; they have no slot here and are
    // dropped.
    if (sdlButton < 0 || sdlButton >= static_cast<int>(kCount)) return;
    const auto i = static_cast<std::size_t>(sdlButton);
    // Only a change from released to pressed counts as a press. A release leaves down_ set, so a
    // tap within one frame is still seen.
    if (pressed && !held_[i]) {
        down_[i] = true;
        anyDown_ = true;
    }
    held_[i] = pressed;
}

void GameController::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(e.cdevice.which);
        if (Pads().empty()) { // nothing held on a pad that is gone
            held_.fill(false);
            axisX_ = axisY_ = 0;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: SetButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's y axis grows downwards; ours grows up.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisX_ = AxisValue(e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisY_ = -AxisValue(e.caxis.value);
        break;
    default: break;
    }
}

void GameController::Reset() {
    // The list holds raw handles, so they are closed before it is cleared.
    for (SDL_GameController* pad : Pads()) SDL_GameControllerClose(pad);
    Pads().clear();
    down_.fill(false);
    held_.fill(false);
    anyDown_ = false;
    axisX_ = axisY_ = 0;
}

} // namespace ef
