#pragma once
// The browser's vibration (navigator.vibrate), where phones' browsers offer it. Outside the browser
// there is none and the game's vibrator uses SDL's haptic rumble instead.
#include <cstdint>

namespace ef::WebVibration {

// Vibrates for `milliseconds`; false when the browser has no vibration (or refused it, as browsers
// do before the first tap) and always false outside the browser.
bool Vibrate(std::int64_t milliseconds);

} // namespace ef::WebVibration
