#include "engine/platform/BackGesture.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/FrameHooks.h"
#include "engine/input/Input.h"

// The listener is installed once; popstate only counts, the frame loop takes the count.
EM_JS(void, ef_back_install, (), {
    if (Module.efBack) return;
    Module.efBack = {armed : false, pending : 0};
    window.addEventListener('popstate', function() {
        if (!Module.efBack.armed) return;
        Module.efBack.armed = false;
        Module.efBack.pending++;
    });
});

EM_JS(void, ef_back_arm, (), {
    if (!Module.efBack || Module.efBack.armed) return;
    history.pushState({emberfieldBack : 1}, '');
    Module.efBack.armed = true;
});

EM_JS(int, ef_back_armed, (), { return Module.efBack && Module.efBack.armed ? 1 : 0; });

EM_JS(int, ef_back_take, (), {
    if (!Module.efBack) return 0;
    var n = Module.efBack.pending;
    Module.efBack.pending = 0;
    return n;
});

namespace ef::BackGesture {
void Arm() { ef_back_arm(); }
bool Armed() { return ef_back_armed() != 0; }
} // namespace ef::BackGesture

namespace {
// Before the widgets and the screens read the frame's input.
ef::FrameModule module("back-gesture", [] {
    ef_back_install();
    ef_back_arm();
    ef::FrameHooks::Add(ef::Phase::Input, -20, [] {
        if (ef_back_take() > 0) ef::Input::InjectBack();
    });
});
} // namespace

#else

namespace ef::BackGesture {
void Arm() {}
bool Armed() { return false; }
} // namespace ef::BackGesture

#endif
