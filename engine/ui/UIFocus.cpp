/*
 * Moves a focus between the controls of one screen and presses them by injecting mouse input.
 * Process runs in the input phase: it finishes a pending press, hides the focus when the pointer
 * is used, then turns pad and key input into Move and Submit. Draw runs in the overlay phase and
 * frames the focused widget. They share one State, and the focused object is tested again with
 * Reachable before it is used, because it may have been hidden or covered since it was chosen.
 */
#include "engine/ui/UIFocus.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/FrameHooks.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

struct State {
    Handle<GameObject> scope;
    Handle<GameObject> focused;
    Handle<GameObject> preferred;
    bool visible = false;
    bool releasePending = false; // the press of Submit is released on the next frame
    // Kept so that the release lands where the press did, even if the widget has moved in between.
    Vector2 pressPoint;
};
State& S() {
    static State s;
    return s;
}

// The scope object itself counts as being under the scope.
bool IsUnder(const GameObject* go, const GameObject* scope) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == scope) return true;
    return false;
}

// One active component of these four kinds that takes input is enough; other interactive
// components, such as a plain event listener, do not make an object focusable.
bool Focusable(const GameObject* go) {
    for (const auto& c : go->components()) {
        auto* i = dynamic_cast<UIInteractive*>(c.get());
        if (!i || !i->isActiveAndEnabled() || !i->TakesInput()) continue;
        if (dynamic_cast<UIButton*>(i) || dynamic_cast<UIToggle*>(i) || dynamic_cast<UISlider*>(i) || dynamic_cast<UIPopupList*>(i))
            return true;
    }
    return false;
}

// The widget's centre in screen pixels (origin bottom-left).
Vector2 CenterOf(const UIWidget& w) {
    const Vector3 c = w.worldCenter();
    UIRoot* root = w.root();
    return root ? root->WorldToScreen(c) : Vector2{c.x, c.y};
}

// The focus may go to a widget a press at its centre would reach: shown, not covered, not clipped.
UIWidget* Reachable(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto* w = go->GetComponent<UIWidget>();
    if (!w || !w->isActiveAndEnabled()) return nullptr;
    // The hit must be this very widget: another widget on top at the centre, even one of its own
    // children, makes it unreachable.
    UIWidget* hit = UIRoot::HitTestScreen(CenterOf(*w));
    return hit == w ? w : nullptr;
}

// Walks the draw lists of the active roots, so what is not drawn is no candidate. A widget with
// several draw items would be passed more than once, which is harmless to callers that just keep
// the best one.
template <class Fn>
void EachCandidate(Fn&& fn) {
    GameObject* scope = S().scope.get();
    if (!scope) return;
    for (UIRoot* root : UIRoot::All()) {
        if (!root->isActiveAndEnabled()) continue;
        for (const UIDrawItem& item : UIRenderer::Get().ListFor(*root).items) {
            UIWidget* w = item.widget;
            if (!w || !IsUnder(w->gameObject(), scope) || !Focusable(w->gameObject())) continue;
            if (Reachable(w->gameObject()) == w) fn(w);
        }
    }
}

UIWidget* FirstCandidate() {
    // Reading order: top row first, then left to right.
    UIWidget* best = nullptr;
    Vector2 bestP;
    EachCandidate([&](UIWidget* w) {
        const Vector2 p = CenterOf(*w);
        // Centres within one pixel in height count as the same row. With the best at (300, 500), a
        // widget at (100, 500.6) is not a higher row but lies further left, so it wins.
        if (!best || p.y > bestP.y + 1 || (std::fabs(p.y - bestP.y) <= 1 && p.x < bestP.x)) {
            best = w;
            bestP = p;
        }
    });
    return best;
}

// Scores candidates in screen pixels by their offset from the current centre. Going right, one at
// (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120, so the first wins although it
// is further away.
UIWidget* Nearest(const UIWidget& from, Vector2 dir) {
    const Vector2 o = CenterOf(from);
    UIWidget* best = nullptr;
    float bestScore = 0;
    EachCandidate([&](UIWidget* w) {
        if (w == &from) return;
        const Vector2 d = CenterOf(*w) - o;
        const float along = d.x * dir.x + d.y * dir.y;
        // Drops widgets behind or level with the current one; a zero direction therefore finds
        // nothing.
        if (along <= 1) return;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over the diagonal: sideways distance counts double.
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    });
    return best;
}

void DrawFrame(SDL_Renderer* r, const UIWidget& w) {
    UIRoot* root = w.root();
    if (!root) return;
    Vector3 corners[4];
    w.GetWorldCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& c : corners) {
        const Vector2 s = root->WorldToScreen(c);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    const float H = static_cast<float>(Screen::height());
    // The thickness follows the UI scale but never drops below 3 pixels: a scale of 1.5 gives 9, a
    // scale of 0.4 gives 2 and is raised to 3.
    const int thick = std::max(3, static_cast<int>(std::lround(6 * UIRoot::PixelScale())));
    const int pad = thick + 2;
    // Screen points count y from the bottom and SDL from the top, so the box starts at H - y1:
    // with H 1280 and y1 300 its top is 980, less the padding.
    SDL_Rect box{static_cast<int>(x0) - pad, static_cast<int>(H - y1) - pad, static_cast<int>(x1 - x0) + 2 * pad,
                 static_cast<int>(y1 - y0) + 2 * pad};
    // A clip rectangle left from drawing widgets would cut the frame off.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // A dark edge under the ember frame keeps it visible on light and dark screens alike.
    SDL_SetRenderDrawColor(r, 43, 18, 8, 220);
    // Starts one pixel outside the light frame and ends one pixel inside it, so a dark line shows
    // on both sides after the light rings are drawn over the middle.
    for (int i = 0; i < thick + 2; ++i) {
        SDL_Rect e{box.x - 1 + i, box.y - 1 + i, box.w + 2 - 2 * i, box.h + 2 - 2 * i};
        if (e.w > 0 && e.h > 0) SDL_RenderDrawRect(r, &e);
    }
    SDL_SetRenderDrawColor(r, 255, 196, 64, 255);
    for (int i = 0; i < thick; ++i) {
        SDL_Rect e{box.x + i, box.y + i, box.w - 2 * i, box.h - 2 * i};
        if (e.w > 0 && e.h > 0) SDL_RenderDrawRect(r, &e);
    }
}

FrameModule module("ui-focus", [] {
    FrameHooks::Add(Phase::Input, -5, [] { UIFocus::Process(); });
    FrameHooks::Add(Phase::RenderOverlay, 10, [] { UIFocus::Draw(); });
    FrameHooks::Add(Phase::Shutdown, 50, [] { UIFocus::Reset(); });
});

} // namespace

void UIFocus::SetScope(GameObject* scope, GameObject* preferred) {
    // Setting the same scope again keeps the focus, so repeated calls do no harm; a different
    // `preferred` passed with an unchanged scope is ignored.
    if (S().scope.get() == scope) return;
    S().scope = scope;
    S().preferred = preferred;
    S().focused.reset();
}

GameObject* UIFocus::scope() { return S().scope.get(); }
GameObject* UIFocus::focused() { return S().focused.get(); }
bool UIFocus::visible() { return S().visible && S().focused.get() != nullptr; }

bool UIFocus::Move(Vector2 direction) {
    UIWidget* current = Reachable(S().focused.get());
    UIWidget* next = nullptr;
    if (!current || !S().visible) {
        UIWidget* preferred = Reachable(S().preferred.get());
        // A hidden focus that is still reachable comes back where it was; otherwise the preferred
        // widget is used if it lies in the scope, and the first candidate after that.
        next = current ? current : preferred && IsUnder(preferred->gameObject(), S().scope.get()) ? preferred : FirstCandidate();
    } else if (auto* slider = current->GetComponent<UISlider>(); slider && direction.x != 0 && slider->isActiveAndEnabled()) {
        // Left and right stay on the slider, so up and down are the way off it. A value of 0.95
        // plus a step of 0.1 is clamped to 1.
        slider->set_value(std::clamp(slider->value() + (direction.x > 0 ? kSliderStep : -kSliderStep), 0.f, 1.f));
        return true;
    } else {
        next = Nearest(*current, direction);
        if (!next) return true; // at the edge: the focus stays
    }
    if (!next) return false;
    S().focused = next->gameObject();
    S().visible = true;
    return true;
}

// Sends the press alone; the release follows from the next Process, so the widgets see the button
// held in between.
bool UIFocus::Submit() {
    UIWidget* w = Reachable(S().focused.get());
    if (!w) return false;
    S().pressPoint = CenterOf(*w);
    Input::InjectMouseButton(0, true, S().pressPoint);
    S().releasePending = true;
    return true;
}

void UIFocus::Hide() { S().visible = false; }

void UIFocus::Reset() { S() = State{}; }

void UIFocus::Process() {
    State& s = S();
    // Comes before the scope test, because the press may have closed the screen and cleared the
    // scope, and the button must still come up. Returning skips the rest of the input for this
    // frame.
    if (s.releasePending) {
        s.releasePending = false;
        Input::InjectMouseButton(0, false, s.pressPoint);
        return;
    }
    // A hand on the screen or the mouse takes over from the focus.
    if (Input::GetMouseButtonDown(0)) Hide();
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) Hide();
    if (!s.scope) return;

    Vector2 nav = Input::padNavigation();
    // Arrow keys count when the pad gives no direction, and one key is taken per frame.
    if (nav.x == 0 && nav.y == 0) {
        if (Input::GetKeyDown("Left")) nav = {-1, 0};
        else if (Input::GetKeyDown("Right")) nav = {1, 0};
        else if (Input::GetKeyDown("Up")) nav = {0, 1};
        else if (Input::GetKeyDown("Down")) nav = {0, -1};
    }
    // Moving comes before submitting, so a direction and a submit in the same frame press the
    // newly focused widget.
    if (nav.x != 0 || nav.y != 0) Move(nav);
    // The first A shows where the focus is; the next one presses it.
    if (Input::GetPadSubmitDown() && !(visible() && Reachable(s.focused.get()))) Move({0, 0});
    else if (Input::GetPadSubmitDown() || (visible() && Input::GetKeyDown("Return"))) Submit();
}

void UIFocus::Draw() {
    if (!visible()) return;
    // The frame disappears while the widget is covered, but the focus itself is kept.
    UIWidget* w = Reachable(S().focused.get());
    SDL_Renderer* r = Engine::Get().renderer();
    if (w && r) DrawFrame(r, *w);
}

} // namespace ef
