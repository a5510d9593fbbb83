#include "engine/platform/WebBridge.h"

#include "engine/core/Time.h"

namespace ef::WebBridge {
namespace {
std::function<std::string()>& Provider() {
    static std::function<std::string()> provider;
    return provider;
}
} // namespace

void SetStateProvider(std::function<std::string()> provider) { Provider() = std::move(provider); }

} // namespace ef::WebBridge

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

extern "C" {

// The state dump as UTF-8 JSON ("null" before the game has said how); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ef_state_dump() {
    static std::string text;
    auto& provider = ef::WebBridge::Provider();
    text = provider ? provider() : std::string("null");
    return text.c_str();
}

// Frames run since start (the page measures the frame rate with it).
EMSCRIPTEN_KEEPALIVE double ef_frame_count() { return static_cast<double>(ef::Time::frameCount()); }

}
#endif
