#pragma once
// Haptic feedback. In the browser the page's vibration plays it (navigator.vibrate, on phones);
// elsewhere the device's rumble motor where there is one (SDL haptic); otherwise each vibration is
// a log line. The "VibrationMode" preference switches it off.
#include <cstdint>

#include "app/QXSingleton.h"

enum class VibrationMode : int32_t {
    Connect = 0,      // 50 ms
    Burst = 1,        // 150 ms
    Square_Burst = 2, // 250 ms
};

class VibrationManager : public QXSingleton<VibrationManager> {
public:
    static constexpr const char* kClassName = "VibrationManager";

    // Length of the last vibration, milliseconds.
    int64_t vibrationMs = 50;

    // Nothing unless "VibrationMode" holds 1; otherwise vibrates for the mode's length.
    void TryVibration(VibrationMode mode);
    // For modes 0 to 2: vibrationMs = mode x 100 + 50.
    void SetVibrationMode(int mode);
    void Vibrate(int64_t milliseconds);

    // The vibrations made without a motor, for tests and the log.
    static int LoggedVibrations();
    // The vibrations a motor played (the browser's or SDL's rumble).
    static int PlayedVibrations();

protected:
    void SubclassAwake() override;
    void SubclassStart() override;

private:
    friend class QXSingleton<VibrationManager>;
    // Opens the device's rumble motor once for all instances (none when the device has none).
    static void AcquireVibrator();
};
