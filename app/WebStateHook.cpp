// In the browser, the page (and the web test) reads the same state dump as --dump-state writes.
#ifdef __EMSCRIPTEN__
#include "app/StateDump.h"
#include "engine/platform/WebBridge.h"

namespace {
const bool registered = (ef::WebBridge::SetStateProvider([] { return BuildStateDump().dump(); }), true);
} // namespace
#endif
