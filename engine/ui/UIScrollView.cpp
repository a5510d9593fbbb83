/*
 * Scrolls the content under a clipping panel by moving the view's own transform and shifting the
 * panel's clip offset the opposite way. UIDragScrollView passes a widget's drag events to Press
 * and Drag, which move the content and measure its speed; after the release Update carries the
 * flick on and springs the content back. ConstrainOffset is the shared measure of how far the
 * content is out of place. Bounds and clip are in the view's local units, while movement is in its
 * parent's units, so values are scaled between the two.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

// Widens the box by the corners of enabled widgets, in panelT's local space, going down the tree.
// An inactive object ends its branch, so hidden content takes no room. skipOwn leaves out widgets
// on the starting object itself, which are not content.
void GrowBounds(const Transform* panelT, const Transform* t, bool skipOwn, float& x0, float& y0, float& x1, float& y1) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (!skipOwn) {
        for (const auto& c : go->components()) {
            auto* w = dynamic_cast<UIWidget*>(c.get());
            if (!w || !w->enabled()) continue;
            Vector3 corners[4];
            w->GetWorldCorners(corners);
            for (const Vector3& wc : corners) {
                const Vector3 p = panelT->InverseTransformPoint(wc);
                x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
            }
        }
    }
    for (const Transform* c : t->children()) GrowBounds(panelT, c, false, x0, y0, x1, y1);
}

} // namespace

// Looked up on each call and may be null; without a panel the view still moves, but has no bounds
// to keep.
UIPanel* UIScrollView::panel() const { return gameObject()->GetComponent<UIPanel>(); }

Rect UIScrollView::ContentBounds() const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    GrowBounds(transform(), transform(), true, x0, y0, x1, y1);
    // Still inverted means that no widget was found; the empty rectangle stands for no content.
    if (x0 > x1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 UIScrollView::Mask(Vector2 v) const {
    if (movement == UIScrollMovement::Horizontal) v.y = 0;
    if (movement == UIScrollMovement::Vertical) v.x = 0;
    return v;
}

bool UIScrollView::ContentFits() const {
    UIPanel* p = panel();
    if (!p) return true;
    const Rect b = ContentBounds(), c = p->localClipRect();
    // Half a unit of slack, so content that is larger only by rounding still counts as fitting.
    const bool fx = b.width <= c.width + 0.5f, fy = b.height <= c.height + 0.5f;
    if (movement == UIScrollMovement::Horizontal) return fx;
    if (movement == UIScrollMovement::Vertical) return fy;
    return fx && fy;
}

// The move, in the parent's units, that brings the content back into place; zero when it is
// already there. With a clip from 0 to 400 and content 600 wide, a left edge at 50 gives -50, one
// at -300 (right edge at 300) gives 100, and one at -100 gives 0.
Vector2 UIScrollView::ConstrainOffset() const {
    UIPanel* p = panel();
    if (!p) return {};
    const Rect b = ContentBounds(), c = p->localClipRect();
    if (b.width <= 0 && b.height <= 0) return {};
    Vector2 o;
    // Content narrower than the clip sits at its left; wider content may not leave a gap.
    if (b.width <= c.width) o.x = c.x - b.x;
    else if (b.x > c.x) o.x = c.x - b.x;
    else if (b.x + b.width < c.x + c.width) o.x = (c.x + c.width) - (b.x + b.width);
    // Likewise against the top.
    const float bt = b.y + b.height, ct = c.y + c.height;
    if (b.height <= c.height) o.y = ct - bt;
    else if (bt < ct) o.y = ct - bt;
    else if (b.y > c.y) o.y = c.y - b.y;
    // The rectangles are in local units but localPosition is in the parent's, hence the scale.
    const Vector3 s = transform()->localScale();
    return Mask({o.x * s.x, o.y * s.y});
}

// Moves content and clip offset together; changing one without the other would carry the window
// along with the content. At a local scale of 0.5 a delta of 10 shifts the offset by -20 local
// units. A zero scale leaves the offset alone instead of dividing by it.
void UIScrollView::MoveRelative(Vector3 delta) {
    Transform* t = transform();
    t->set_localPosition(t->localPosition() + Vector3{delta.x, delta.y, 0});
    if (UIPanel* p = panel()) {
        const Vector3 s = t->localScale();
        p->clipOffset -= Vector2{s.x != 0 ? delta.x / s.x : 0, s.y != 0 ? delta.y / s.y : 0};
    }
}

// Lines up the left and top edges whatever the content's size, on the axes that may scroll, and
// drops any flick still running.
void UIScrollView::ResetPosition() {
    UIPanel* p = panel();
    if (!p) return;
    const Rect b = ContentBounds(), c = p->localClipRect();
    const Vector3 s = transform()->localScale();
    const Vector2 o = Mask({(c.x - b.x) * s.x, ((c.y + c.height) - (b.y + b.height)) * s.y});
    MoveRelative({o.x, o.y, 0});
    velocity_ = {};
}

void UIScrollView::RestrictWithinBounds(bool instant) {
    const Vector2 o = ConstrainOffset();
    if (o.sqrMagnitude() < 1e-4f) { springing_ = false; return; }
    if (instant) {
        MoveRelative({o.x, o.y, 0});
        springing_ = false;
    } else {
        // Only raises the flag; Update makes the movement over the following frames.
        springing_ = true;
    }
}

Vector2 UIScrollView::DesignToParentDelta(Vector2 d) const {
    UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
    const Transform* parent = transform()->parent();
    if (!root || !parent) return d;
    // Converting two points and subtracting removes the translation, leaving just the scale and
    // rotation between design and parent space.
    const Vector3 a = parent->InverseTransformPoint(root->DesignToWorld({0, 0}));
    const Vector3 b = parent->InverseTransformPoint(root->DesignToWorld(d));
    return {b.x - a.x, b.y - a.y};
}

void UIScrollView::Press(bool down) {
    // A refused press leaves pressed_ false, so the Drag calls that follow do nothing.
    if (down && disableDragIfFits && ContentFits()) return;
    pressed_ = down;
    if (down) {
        // Grabbing the view stops a flick or spring in progress. A release keeps the velocity,
        // which Update then uses as the flick.
        velocity_ = {};
        springing_ = false;
    } else if (restrictWithinPanel) {
        RestrictWithinBounds(false);
    }
}

void UIScrollView::Drag(Vector2 designDelta) {
    if (!pressed_) return;
    Vector2 d = Mask(DesignToParentDelta(designDelta));
    // Past the edge the content follows the finger only halfway (a rubber band).
    if (restrictWithinPanel) {
        const Vector2 o = ConstrainOffset();
        // Opposite signs mean that the drag leads further out: with the content 50 too far right
        // o.x is -50, and a drag of +10 moves it by 5. Dragging back in keeps full speed.
        if ((o.x > 0 && d.x < 0) || (o.x < 0 && d.x > 0)) d.x *= 0.5f;
        if ((o.y > 0 && d.y < 0) || (o.y < 0 && d.y > 0)) d.y *= 0.5f;
    }
    MoveRelative({d.x, d.y, 0});
    // The floor on dt keeps a very short or zero frame from producing a huge speed.
    const float dt = std::max(Time::unscaledDeltaTime(), 1.f / 120.f);
    // Averages with the previous speed to smooth out jitter: 10 units in 1/60 s is 600 per second,
    // which from rest gives 300.
    velocity_ = Vector2::Lerp(velocity_, d * (1.f / dt), 0.5f);
}

void UIScrollView::Update() {
    if (pressed_) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (velocity_.sqrMagnitude() > 1.f) {
        // A momentumAmount of 35 moves the content at exactly the measured speed; smaller values
        // slow the flick.
        const float carry = momentumAmount / 35.f;
        const Vector2 step = velocity_ * (dt * carry);
        MoveRelative({step.x, step.y, 0});
        // Exponential decay, so the speed fades at the same rate whatever the frame rate.
        velocity_ *= std::exp(-dampenStrength * dt);
        if (restrictWithinPanel) {
            const Vector2 o = ConstrainOffset();
            // Hitting an edge ends the flick there and lets the spring take over.
            if ((o.x != 0 && o.x * velocity_.x < 0) || (o.y != 0 && o.y * velocity_.y < 0)) {
                velocity_ = {};
                springing_ = true;
            }
        }
        // The flick has died out: settle inside the clip.
        if (velocity_.sqrMagnitude() <= 1.f && restrictWithinPanel) {
            velocity_ = {};
            springing_ = true;
        }
    }
    if (springing_) {
        const Vector2 o = ConstrainOffset();
        // The spring covers a share of what is left each time and would not quite arrive, so the
        // last half unit is done in one step.
        if (o.sqrMagnitude() < 0.25f) {
            MoveRelative({o.x, o.y, 0});
            springing_ = false;
        } else {
            // At 60 frames per second this is about 19% of the remaining distance per frame, so an
            // offset of 100 first moves by about 19.5.
            const Vector2 step = o * (1.f - std::exp(-13.f * dt));
            MoveRelative({step.x, step.y, 0});
        }
    }
}

// An assigned view wins; otherwise the one found among the parents is remembered. Validity is
// checked on each call, so callers get null rather than a dead view.
UIScrollView* UIDragScrollView::Target() {
    if (!scrollView) scrollView = gameObject()->GetComponentInParent<UIScrollView>();
    return IsValid(scrollView) ? scrollView : nullptr;
}

void UIDragScrollView::Start() { Target(); }
// Pressing alone does not grab the view; OnDragStart does. The release may arrive here and through
// OnDragEnd: a second Press(false) merely checks the bounds again.
void UIDragScrollView::OnPress(bool down, Vector2) {
    if (!down)
        if (UIScrollView* s = Target(); s && s->isDragging()) s->Press(false);
}
void UIDragScrollView::OnDragStart(Vector2) {
    if (UIScrollView* s = Target()) s->Press(true);
}
void UIDragScrollView::OnDrag(Vector2 delta, Vector2) {
    if (UIScrollView* s = Target()) s->Drag(delta);
}
void UIDragScrollView::OnDragEnd() {
    if (UIScrollView* s = Target()) s->Press(false);
}

namespace {
Register<UIScrollView> regScroll("UIScrollView", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("momentumAmount", &UIScrollView::momentumAmount);
    r.Field("dampenStrength", &UIScrollView::dampenStrength);
    r.Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel);
    r.Field("disableDragIfFits", &UIScrollView::disableDragIfFits);
    // Goes through a setter because the data names the direction in words, which are mapped to the
    // enum here.
    r.Setter("movement", [](UIScrollView& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.movement,
                     {{"Horizontal", UIScrollMovement::Horizontal}, {"Vertical", UIScrollMovement::Vertical},
                      {"Unrestricted", UIScrollMovement::Unrestricted}},
                     ctx);
    });
    r.Method("ResetPosition", &UIScrollView::ResetPosition);
});
Register<UIDragScrollView> regDragScroll("UIDragScrollView", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("scrollView", &UIDragScrollView::scrollView);
});
} // namespace

} // namespace ef
