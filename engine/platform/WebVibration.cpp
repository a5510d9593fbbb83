/*
 * Hands a duration to the page's JavaScript and turns its 0 or 1 answer into a bool.
 */
#include "engine/platform/WebVibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(int, ef_web_vibrate, (double ms), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

bool ef::WebVibration::Vibrate(std::int64_t milliseconds) {
    // Zero stops here, since navigator.vibrate(0) would cancel a vibration already running.
    return milliseconds > 0 && ef_web_vibrate(static_cast<double>(milliseconds)) != 0;
}

#else

bool ef::WebVibration::Vibrate(std::int64_t) { return false; }

#endif
