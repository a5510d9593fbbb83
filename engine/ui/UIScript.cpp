/*
 * Parses a text script into a list of commands and plays it back as injected mouse and key input.
 * StartText checks each line before any of it runs, then replaces the one shared state that the
 * other functions read and change. From then on the Input phase hook calls Tick, which carries the
 * current command through its phases and hands over to Next when it is done. Presses are spread
 * over several ticks, so the position of a held press is kept in the state for the release. A
 * command that cannot be carried out ends in Fail, which stops both the script and the program.
 */
#include "engine/ui/UIScript.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

enum class Op { Wait, Click, Tap, Drag, Key };

struct Command {
    Op op = Op::Wait;
    int line = 0;
    // Filled from the left: wait uses v[0] for its seconds, tap v[0..1] for its point, drag
    // v[0..3] for its two points and v[4] for its seconds.
    float v[5] = {0, 0, 0, 0, 0};
    std::string text;       // path or key name
    std::int32_t key = 0;
};

struct ScriptState {
    std::vector<Command> commands;
    std::string name;
    // A valid index into commands whenever running is true; Next clears running once it reaches
    // the end.
    std::size_t index = 0;
    // 0 means nothing is pressed yet, 1 that the button or key is down, and 2 (drag) that the
    // pointer has reached its end point.
    int phase = 0;
    float started = 0;      // unscaled time when the command began
    Vector2 pointer;        // screen position of a held press
    // Never both true. Both are false before a start, after Stop and after a failure.
    bool running = false, finished = false;
    std::string failure;
};
ScriptState& S() {
    static ScriptState s;
    return s;
}

bool ParseNumber(const std::string& s, float& out) {
    std::istringstream in(s);
    in >> out;
    // Requiring the end of the input rejects trailing characters: "12" passes, while "12px" stops
    // at the p and fails.
    return !in.fail() && in.eof() && std::isfinite(out);
}

// A point a hand can touch: inside the design layout (edges included).
bool OnScreen(float x, float y) {
    return x >= 0 && x <= UIRoot::kDesignWidth && y >= 0 && y <= UIRoot::kDesignHeight;
}

std::string PathOf(GameObject* go) {
    std::string path;
    for (Transform* t = go->transform(); t; t = t->parent()) {
        // Stops below the root object, so the result has the form that `click` takes, such as
        // LobbyPage/BtnStart.
        if (t->gameObject()->GetComponent<UIRoot>()) break;
        path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// Lets a click count when the hit widget sits on an ancestor or descendant of the named object,
// for example a label inside a button.
bool Related(GameObject* a, GameObject* b) {
    return a == b || a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}

float Now() { return Time::unscaledTime(); }

void Fail(const Command& c, const std::string& reason) {
    ScriptState& s = S();
    s.failure = "script line " + std::to_string(c.line) + ": " + reason;
    s.running = false;
    Log::Error(s.failure);
    // A held press is let go, so nothing stays stuck.
    Input::InjectMouseButton(0, false, s.pointer);
    Engine::Get().Quit(3);
}

// Phase and start time must be reset together with the index, because Tick judges the new command
// by both.
void Next() {
    ScriptState& s = S();
    ++s.index;
    s.phase = 0;
    s.started = Now();
    if (s.index >= s.commands.size()) {
        s.running = false;
        s.finished = true;
        Log::Info("script " + s.name + " finished");
    }
}

// The pointer moves first, so it is already at the point when the button goes down. The stored
// position is what Release and Fail use later.
void Press(Vector2 screen) {
    S().pointer = screen;
    Input::InjectMouseMove(screen);
    Input::InjectMouseButton(0, true, screen);
}

void Release() { Input::InjectMouseButton(0, false, S().pointer); }

// Finds where to click a widget; "" on success, else why not (the caller may wait and retry).
std::string ClickPoint(const std::string& path, Vector2& screen) {
    GameObject* go = UIRoot::FindAny(path);
    if (!go) return "no object '" + path + "' under the UI root";
    UIWidget* w = go->GetComponent<UIWidget>();
    if (!w) return "'" + path + "' is not a widget";
    if (!go->activeInHierarchy() || !w->enabled()) return "'" + path + "' is hidden";
    UIRoot* root = w->root();
    if (!root) return "'" + path + "' is not under a UI root";
    // Set before the last checks, so the caller should use the point only when the returned reason
    // is empty.
    screen = UIRoot::DesignToScreen(root->WorldToDesign(w->worldCenter()));
    if (screen.x < 0 || screen.y < 0 || screen.x > Screen::width() || screen.y > Screen::height())
        return "'" + path + "' is off the screen";
    // Asks what a real press at this point would reach, so a widget under a popup is reported as
    // covered instead of being pressed through it.
    UIWidget* hit = UIRoot::HitTestScreen(screen);
    if (!hit) return "'" + path + "' takes no input at its centre";
    if (!Related(hit->gameObject(), go)) return "'" + path + "' is covered by '" + PathOf(hit->gameObject()) + "'";
    return {};
}

} // namespace

// Shifts the origin from the top-left corner to the centre and flips y: (360, 640) becomes (0, 0),
// and (0, 0) becomes (-360, 640).
Vector2 UIScript::ToScreen(float x, float y) {
    return UIRoot::DesignToScreen({x - UIRoot::kDesignWidth * 0.5f, UIRoot::kDesignHeight * 0.5f - y});
}

bool UIScript::StartText(const std::string& text, const std::string& name, std::string& error) {
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        Command c;
        c.line = lineNo;
        // Returns false in every case, so a caller can set the error and leave with a single
        // return.
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Expects exactly n words after the command and stores them in v[0..n-1]; n must not
        // exceed the five places in v.
        auto numbers = [&](std::size_t n, const char* usage) {
            if (w.size() != n + 1) return bad(std::string("expected '") + usage + "'");
            for (std::size_t i = 0; i < n; ++i)
                if (!ParseNumber(w[i + 1], c.v[i])) return bad("'" + w[i + 1] + "' is not a number (" + usage + ")");
            return true;
        };
        // `first` indexes v, and w is one ahead because w[0] is the command. For the end of a
        // drag, outside(2) quotes w[3] and w[4].
        auto outside = [&](int first) {
            return "the point (" + w[first + 1] + ", " + w[first + 2] + ") is outside the 720 x 1280 design layout (x 0..720, y 0..1280)";
        };
        const std::string& op = w[0];
        if (op == "wait") {
            c.op = Op::Wait;
            if (!numbers(1, "wait SECONDS")) return false;
            if (c.v[0] < 0) return bad("wait needs a time of 0 seconds or more");
        } else if (op == "click") {
            c.op = Op::Click;
            if (w.size() != 2) return bad("expected 'click PATH' (an object path under the UI root, no spaces)");
            c.text = w[1];
        } else if (op == "tap") {
            c.op = Op::Tap;
            if (!numbers(2, "tap X Y")) return false;
            if (!OnScreen(c.v[0], c.v[1])) return bad(outside(0));
        } else if (op == "drag") {
            c.op = Op::Drag;
            if (!numbers(5, "drag X1 Y1 X2 Y2 SECONDS")) return false;
            if (c.v[4] < 0) return bad("drag needs a time of 0 seconds or more");
            if (!OnScreen(c.v[0], c.v[1])) return bad(outside(0));
            if (!OnScreen(c.v[2], c.v[3])) return bad(outside(2));
        } else if (op == "key") {
            c.op = Op::Key;
            if (w.size() != 2) return bad("expected 'key NAME'");
            c.text = w[1];
            c.key = SDL_GetKeyFromName(c.text.c_str());
            if (c.key == SDLK_UNKNOWN) return bad("unknown key '" + c.text + "' (use SDL key names: Escape, Space, Return, A, ...)");
        } else {
            return bad("unknown command '" + op + "' (wait, click, tap, drag, key)");
        }
        commands.push_back(std::move(c));
    }
    ScriptState& s = S();
    // Reached only when every line parsed, so a script with an error leaves the previous state as
    // it was.
    s = ScriptState{};
    s.commands = std::move(commands);
    s.name = name;
    s.started = Now();
    // A script of blank lines and comments has no command to index, so it counts as finished at
    // once and Tick does nothing.
    s.running = !s.commands.empty();
    s.finished = s.commands.empty();
    return true;
}

bool UIScript::Start(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return StartText(ss.str(), path, error);
}

void UIScript::Stop() { S() = ScriptState{}; }
bool UIScript::running() { return S().running; }
bool UIScript::finished() { return S().finished; }
const std::string& UIScript::failure() { return S().failure; }

void UIScript::Tick() {
    ScriptState& s = S();
    // One command may finish and the next begin in the same frame when it needs no frame of its own.
    for (int guard = 0; s.running && guard < 64; ++guard) {
        const Command& c = s.commands[s.index];
        const float elapsed = Now() - s.started;
        switch (c.op) {
        case Op::Wait:
            // The small tolerance absorbs float rounding: with wait 0.5, an elapsed time of
            // 0.499995 already passes instead of costing another frame.
            if (elapsed + 1e-5f < c.v[0]) return;
            // Wait alone goes on to the next command in the same tick; the guard limits a run of
            // zero waits to 64 per tick.
            Next();
            continue;
        case Op::Click:
            if (s.phase == 0) {
                Vector2 at;
                const std::string why = ClickPoint(c.text, at);
                if (!why.empty()) {
                    // Phase stays 0, so the widget is looked up afresh on each tick. With a grace
                    // of 1 second, a failure at 0.4 is retried and one at 1.0 stops the script.
                    if (elapsed < kWidgetGrace) return;
                    Fail(c, why);
                    return;
                }
                Press(at);
                s.phase = 1;
                return;
            }
            // Lets go at the point that was pressed, even if the widget has moved since.
            Release();
            Next();
            return;
        case Op::Tap:
            if (s.phase == 0) {
                Press(ToScreen(c.v[0], c.v[1]));
                s.phase = 1;
                return;
            }
            Release();
            Next();
            return;
        case Op::Drag: {
            const Vector2 a = ToScreen(c.v[0], c.v[1]), b = ToScreen(c.v[2], c.v[3]);
            if (s.phase == 0) {
                Press(a);
                // Restarts the clock at the press, so the travel time excludes whatever passed
                // before it.
                s.started = Now();
                s.phase = 1;
                return;
            }
            if (s.phase == 1) {
                // For a drag of 0.5 seconds, 0.1 seconds after the press gives t = 0.2, a fifth of
                // the way. A time of 0 skips the division and jumps to the end in one move.
                const float t = c.v[4] > 0 ? std::min(1.f, (Now() - s.started) / c.v[4]) : 1.f;
                s.pointer = Vector2::Lerp(a, b, t);
                Input::InjectMouseMove(s.pointer);
                // The release waits for the next tick, so the move to the end point is delivered
                // while the button is still down.
                if (t >= 1) s.phase = 2;
                return;
            }
            Release();
            Next();
            return;
        }
        case Op::Key:
            // The key stays down from this tick to the next, so code that polls its state can see
            // it held.
            if (s.phase == 0) {
                Input::InjectKey(c.key, true);
                s.phase = 1;
                return;
            }
            Input::InjectKey(c.key, false);
            Next();
            return;
        }
    }
}

namespace {
// Before the widget router (order 0), so a press made here is seen in the same frame.
EngineModule scriptModule("ui-script", [](Engine& e) { e.AddHook(Phase::Input, -100, [] { UIScript::Tick(); }); });
} // namespace

} // namespace ef
