#pragma once
// Real input for tests: keys and a game controller as SDL delivers them. Keys are pushed as SDL
// events; the pad is an SDL virtual joystick, so its buttons and stick reach the game through the
// frame loop's event pump and SDL's controller mapping, as a plugged-in pad's do.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

namespace pad_test {

inline void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// A virtual pad with every controller button and axis, attached for the lifetime of the object.
class VirtualPad {
public:
    VirtualPad() {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Emberfield test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    bool ok() const { return joystick_ != nullptr; }
    const char* error() const { return SDL_GetError(); }

    void SetButton(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void SetAxis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    // Down for one frame, up the next, as a thumb presses a button.
    void Press(SDL_GameControllerButton b, const std::function<void()>& frame) {
        SetButton(b, true);
        frame();
        SetButton(b, false);
        frame();
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace pad_test
