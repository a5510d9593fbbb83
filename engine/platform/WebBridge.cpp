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

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioManager.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UIWidget.h"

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

// The screen's safe-area insets in canvas pixels (the page reads env(safe-area-inset-*)).
EMSCRIPTEN_KEEPALIVE void ef_set_safe_area(double top, double right, double bottom, double left) {
    ef::UISafeArea::SetInsets({static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
                               static_cast<float>(left)});
}

// Files the page wrote into the assets folder after start (the later music): look for them again.
EMSCRIPTEN_KEEPALIVE void ef_assets_arrived() { ef::AudioManager::Get().ForgetMissingClips(); }

// Sets an integer preference and saves it (a test starts a returning player's game with it).
EMSCRIPTEN_KEEPALIVE void ef_set_pref_int(const char* key, int value) {
    ef::Prefs::SetInt(key, value);
    ef::Prefs::Save();
}

// Where a widget is drawn, as JSON [left, top, width, height] in canvas pixels from the top-left
// ("null" when no root holds that path); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ef_widget_rect(const char* path) {
    static std::string text;
    text = "null";
    for (ef::UIRoot* root : ef::UIRoot::All()) {
        ef::UIWidget* w = root->FindWidget(path);
        if (!w) continue;
        ef::Vector3 corners[4];
        w->GetWorldCorners(corners);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const ef::Vector3& c : corners) {
            const ef::Vector2 p = root->WorldToScreen(c);
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        char buf[128];
        std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", x0, ef::Screen::height() - y1, x1 - x0, y1 - y0);
        text = buf;
        break;
    }
    return text.c_str();
}

}
#endif
