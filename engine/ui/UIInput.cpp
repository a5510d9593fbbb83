/*
 * Turns the mouse and touch state of each frame into press, drag, click and hover calls on the
 * input components of the widget's object. UIInput::Process feeds Down, Move and Up, which follow
 * a pointer through one slot in the shared State from press to release. The object hit at the
 * press stays the target until release, wherever the pointer goes. Objects are held through
 * handles and looked up again for each event. The end of the file hooks input, UI drawing and
 * shutdown into the frame.
 */
#include "engine/ui/UIInput.h"

#include <array>

#include <SDL_ttf.h>

#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIInteractive.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

struct Pointer {
    int id = 0;
    bool active = false;
    Vector2 press, last;               // design units
    Handle<GameObject> pressed;
    Handle<UIScrollView> scroll;       // drag target when the object takes no drags itself
    bool dragging = false;
    bool dragOnObject = false;
    bool clickCancelled = false;
};

// With all slots taken, Find returns null and Down ignores the extra press.
constexpr int kMaxPointers = 11; // the mouse and ten fingers
struct State {
    std::array<Pointer, kMaxPointers> pointers;
    Handle<GameObject> hovered;
    // Far off any screen, so the first real mouse position counts as a move and gets a hover test.
    Vector2 lastMouse{-1e9f, -1e9f};
};
State& S() {
    static State s;
    return s;
}

// The input components of an object, copied so handlers may change the object.
struct Receivers {
    std::array<UIInteractive*, 8> items{};
    int count = 0;
    explicit Receivers(GameObject* go) {
        if (!go) return;
        for (const auto& c : go->components()) {
            auto* i = dynamic_cast<UIInteractive*>(c.get());
            // Components beyond the eighth get no input.
            if (i && i->IsAlive() && i->isActiveAndEnabled() && i->TakesInput() && count < static_cast<int>(items.size())) items[static_cast<std::size_t>(count++)] = i;
        }
    }
    template <class Fn>
    void Each(Fn&& fn) const {
        // Validity is tested again before each call, because an earlier handler may have destroyed
        // a later receiver.
        for (int k = 0; k < count; ++k)
            if (IsValid(items[static_cast<std::size_t>(k)])) fn(items[static_cast<std::size_t>(k)]);
    }
    bool AnyWantsDrag() const {
        for (int k = 0; k < count; ++k)
            if (items[static_cast<std::size_t>(k)]->WantsDrag()) return true;
        return false;
    }
};

// An active slot with this id wins over a free one. A newly taken slot comes back still inactive,
// which is how Down tells a new press from an id already held.
Pointer* Find(int id, bool create) {
    Pointer* freeSlot = nullptr;
    for (Pointer& p : S().pointers) {
        if (p.active && p.id == id) return &p;
        if (!p.active && !freeSlot) freeSlot = &p;
    }
    if (!create || !freeSlot) return nullptr;
    *freeSlot = Pointer{};
    freeSlot->id = id;
    return freeSlot;
}

void Down(int id, Vector2 screen) {
    Pointer* p = Find(id, true);
    if (!p) return;
    if (p->active) return;
    const Vector2 d = UIRoot::ScreenToDesign(screen);
    UIWidget* w = UIRoot::HitTestScreen(screen);
    p->active = true;
    p->press = p->last = d;
    // Stays null when nothing was hit. The slot is still taken, so sliding onto a widget later
    // does not press it.
    p->pressed = w ? w->gameObject() : nullptr;
    if (GameObject* go = p->pressed.get()) Receivers(go).Each([&](UIInteractive* r) { r->OnPress(true, d); });
}

void Move(Pointer& p, Vector2 screen) {
    const Vector2 d = UIRoot::ScreenToDesign(screen);
    const Vector2 delta = d - p.last;
    if (delta.sqrMagnitude() <= 0) return;
    p.last = d;
    GameObject* go = p.pressed.get();
    if (!go) return;
    if (!p.dragging) {
        // The distance is measured from the press point, not the last step. A press at (0, 0)
        // moved to (3, 4) is 5 units away and can still click; at (6, 8) it is 10 away and the
        // drag starts.
        if ((d - p.press).magnitude() <= UIInput::kDragThreshold) return;
        p.dragging = true;
        p.clickCancelled = true;
        const Receivers rs(go);
        p.dragOnObject = rs.AnyWantsDrag();
        if (p.dragOnObject) {
            // Receivers that take no drags are released here, while the drag takers stay pressed
            // until Up.
            rs.Each([&](UIInteractive* r) { if (r->WantsDrag()) r->OnDragStart(p.press); else r->OnPress(false, d); });
        } else {
            rs.Each([&](UIInteractive* r) { r->OnPress(false, d); });
            p.scroll = go->GetComponentInParent<UIScrollView>();
            if (UIScrollView* s = p.scroll.get()) s->Press(true);
        }
        // The first step carries everything moved since the press.
        const Vector2 first = d - p.press;
        // In the example above this passes (6, 8), so the movement held back by the threshold is
        // not lost; a next point of (7, 10) then passes only (1, 2).
        if (p.dragOnObject) Receivers(go).Each([&](UIInteractive* r) { if (r->WantsDrag()) r->OnDrag(first, d); });
        else if (UIScrollView* s = p.scroll.get()) s->Drag(first);
        return;
    }
    if (p.dragOnObject) Receivers(go).Each([&](UIInteractive* r) { if (r->WantsDrag()) r->OnDrag(delta, d); });
    else if (UIScrollView* s = p.scroll.get()) s->Drag(delta);
}

void Up(int id, Vector2 screen, bool canceled) {
    Pointer* p = Find(id, false);
    if (!p) return;
    // Movement in the release frame is applied first, so it can still start a drag and thereby
    // cancel the click.
    Move(*p, screen);
    GameObject* go = p->pressed.get();
    const Vector2 d = UIRoot::ScreenToDesign(screen);
    if (p->dragging) {
        // Balances the OnDragStart or Press(true) made when the drag began, for a canceled touch
        // too.
        if (p->dragOnObject && go) Receivers(go).Each([&](UIInteractive* r) { if (r->WantsDrag()) r->OnDragEnd(); });
        else if (UIScrollView* s = p->scroll.get()) s->Press(false);
    }
    if (go) {
        const Receivers rs(go);
        rs.Each([&](UIInteractive* r) { r->OnPress(false, d); });
        if (!p->clickCancelled && !canceled) {
            UIWidget* over = UIRoot::HitTestScreen(screen);
            // Even a move below the threshold can leave a widget near its edge, so the object
            // under the release point must still be the pressed one.
            if (over && over->gameObject() == go) rs.Each([](UIInteractive* r) { r->OnClick(); });
        }
    }
    *p = Pointer{};
}

void Hover(Vector2 screen) {
    UIWidget* w = UIRoot::HitTestScreen(screen);
    GameObject* now = w ? w->gameObject() : nullptr;
    GameObject* before = S().hovered.get();
    if (now == before) return;
    // Stored before the handlers run, so hoveredObject() called inside OnHover already gives the
    // new object.
    S().hovered = now;
    if (before) Receivers(before).Each([](UIInteractive* r) { r->OnHover(false); });
    if (now) Receivers(now).Each([](UIInteractive* r) { r->OnHover(true); });
}

// The mouse shares the slots with the fingers, so its id must differ from every finger id.
constexpr int kMouseId = -1;

} // namespace

void UIInput::Process() {
    for (UIRoot* r : UIRoot::All()) r->UpdateScale();
    if (!UIRoot::Get()) return;

    const Vector2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        // A point that far out is meant to hit nothing, which ends the hover before the press is
        // delivered.
        if (S().hovered) Hover({-1e9f, -1e9f});
        Down(kMouseId, mouse);
    } else if (Input::GetMouseButton(0)) {
        if (Pointer* p = Find(kMouseId, false)) Move(*p, mouse);
    }
    // Not an else branch: a button pressed and released within one frame goes through both Down
    // and Up, and can click.
    if (Input::GetMouseButtonUp(0)) Up(kMouseId, mouse, false);
    // A mouse at rest costs no hit test.
    if (!Input::GetMouseButton(0) && (mouse.x != S().lastMouse.x || mouse.y != S().lastMouse.y)) Hover(mouse);
    S().lastMouse = mouse;

    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::GetTouch(i);
        switch (t.phase) {
        case TouchPhase::Began: Down(t.fingerId, t.position); break;
        case TouchPhase::Moved:
            if (Pointer* p = Find(t.fingerId, false)) Move(*p, t.position);
            break;
        case TouchPhase::Ended:
            // A tap that began and ended within one (slow) frame still presses what it touched.
            if (!Find(t.fingerId, false)) Down(t.fingerId, t.position);
            Up(t.fingerId, t.position, false);
            break;
        case TouchPhase::Canceled: Up(t.fingerId, t.position, true); break;
        default: break;
        }
    }
}

// Held objects get no OnPress(false), OnDragEnd or OnHover(false) from this; the state is simply
// dropped.
void UIInput::Reset() {
    for (Pointer& p : S().pointers) p = Pointer{};
    S().hovered.reset();
    S().lastMouse = {-1e9f, -1e9f};
}

GameObject* UIInput::hoveredObject() { return S().hovered.get(); }

bool UIInput::IsPressingWidget() {
    for (const Pointer& p : S().pointers)
        if (p.active && p.pressed) return true;
    return false;
}

// Adds the listener on first use, so repeated calls for one object share it.
UIEventListener* UIEventListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<UIEventListener>()) return l;
    return go->AddComponent<UIEventListener>();
}

namespace {
Register<UIEventListener> regListener("UIEventListener", [](auto& r) { r.template Base<Behaviour>(); });

// The widget module: input routing first in the frame, drawing on top of the world.
FrameModule uiModule("ui", [] {
    FrameHooks::Add(Phase::Input, 0, [] { UIInput::Process(); });
    FrameHooks::Add(Phase::RenderOverlay, 0, [] { UIRenderer::Get().DrawAll(); });
    FrameHooks::Add(Phase::Shutdown, 50, [] {
        UIInput::Reset();
        // SDL_ttf fonts must be closed while the library is still initialised, so this comes
        // before TTF_Quit.
        UIFonts::Clear();
        if (TTF_WasInit()) TTF_Quit();
    });
});
} // namespace

} // namespace ef
