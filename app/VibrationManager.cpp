/*
 * Plays short vibrations through the browser page, else an SDL rumble device, else as a debug log
 * line. The device and the counters sit in one file-level struct shared by all instances, so the
 * static counts cover the whole process. The device is looked for when an instance awakes or
 * starts, and released by a hook at engine shutdown.
 */
#include "app/VibrationManager.h"

#include <SDL.h>

#include <string>

#include "app/PrefKeys.h"
#include "engine/core/Log.h"
#include "app/QXPrefs.h"
#include "engine/core/Registry.h"
#include "engine/platform/Engine.h"
#include "engine/platform/WebVibration.h"

namespace {
ef::Register<VibrationManager> reg("VibrationManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

// The vibrator shared by every instance: opened once, closed when the engine shuts down.
struct Vibrator {
    SDL_Haptic* haptic = nullptr;
    bool tried = false;
    bool subsystemOpened = false;
    int logged = 0;
    int played = 0;
};
Vibrator vibrator;

void CloseVibrator() {
    // The device is closed before its subsystem; clearing the tried flag at the end lets a later
    // call open it again.
    if (vibrator.haptic) SDL_HapticClose(vibrator.haptic);
    vibrator.haptic = nullptr;
    if (vibrator.subsystemOpened) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    vibrator.subsystemOpened = false;
    vibrator.tried = false;
}

ef::EngineModule module("vibration", [](ef::Engine& e) { e.AddHook(ef::Phase::Shutdown, CloseVibrator); });
} // namespace

void VibrationManager::AcquireVibrator() {
    if (vibrator.tried) return;
    vibrator.tried = true;
    // Only with a running engine: tests and tools do not open devices.
    if (!ef::Engine::Get().initialized()) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        ef::Log::Debug(std::string("Vibration: no haptic support (") + SDL_GetError() + ")");
        return;
    }
    // Noted even if no usable device turns up below, so that shutdown still balances the
    // successful init.
    vibrator.subsystemOpened = true;
    for (int i = 0; i < SDL_NumHaptics() && !vibrator.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // The first device that can rumble is kept and ends the loop; others are closed at once.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) vibrator.haptic = h;
        else SDL_HapticClose(h);
    }
}

void VibrationManager::SubclassAwake() { AcquireVibrator(); }
// Does nothing when the awake step already made the attempt.
void VibrationManager::SubclassStart() { AcquireVibrator(); }

void VibrationManager::TryVibration(VibrationMode mode) {
    // A missing preference counts as on.
    if (!QXPrefs::GetBool(PrefKeys::VibrationMode, true)) return;
    switch (mode) {
    case VibrationMode::Connect: vibrationMs = 50; break;
    case VibrationMode::Burst: vibrationMs = 150; break;
    case VibrationMode::Square_Burst: vibrationMs = 250; break;
    }
    Vibrate(vibrationMs);
}

void VibrationManager::SetVibrationMode(int mode) {
    // Mode 2 gives 2 x 100 + 50 = 250, the same as Square_Burst; a mode outside the range leaves
    // the length unchanged.
    if (mode >= 0 && mode <= 2) vibrationMs = static_cast<int64_t>(mode) * 100 + 50;
}

void VibrationManager::Vibrate(int64_t milliseconds) {
    // Phones' browsers vibrate through the page; SDL has no haptic device there.
    if (ef::WebVibration::Vibrate(milliseconds)) {
        ++vibrator.played;
        return;
    }
    // Runs at three quarters of full strength. If the device refuses to play, the call falls
    // through and is logged instead, so each vibration raises exactly one of the two counters.
    if (vibrator.haptic && SDL_HapticRumblePlay(vibrator.haptic, 0.75f, static_cast<Uint32>(milliseconds)) == 0) {
        ++vibrator.played;
        return;
    }
    ++vibrator.logged;
    ef::Log::Debug("Vibrate " + std::to_string(milliseconds) + " ms");
}

int VibrationManager::LoggedVibrations() { return vibrator.logged; }
int VibrationManager::PlayedVibrations() { return vibrator.played; }
