/*
 * Keeps the list of enabled UI roots, converts points between screen, design and world space, and
 * finds objects and widgets by path. A root joins the list in OnEnable and leaves it in OnDisable
 * or its destructor, and the order of that list decides which root Get, FindAny and HitTestScreen
 * try first. The conversions rest on PixelScale. UpdateScale carries the same figure into the
 * root's transform, so it has to run again after a screen change, or world positions stop matching
 * the screen.
 */
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

// Function-local, so the list exists from its first use, whichever caller comes first. It does not
// own the roots.
std::vector<UIRoot*>& Roots() {
    static std::vector<UIRoot*> roots;
    return roots;
}

bool NameMatches(const std::string& name, std::string_view part) {
    if (name == part) return true;
    constexpr std::string_view clone = "(Clone)";
    // The size test makes the two compares cover the whole name: "BtnStart(Clone)" matches
    // "BtnStart" (8 + 7 characters), "BtnStart2(Clone)" does not.
    return name.size() == part.size() + clone.size() && name.compare(0, part.size(), part) == 0 &&
           name.compare(part.size(), clone.size(), clone) == 0;
}

// Direct children first (active ones before inactive), then the nearest descendant.
Transform* FindPart(Transform* from, std::string_view part) {
    Transform* inactive = nullptr;
    for (Transform* c : from->children()) {
        GameObject* go = c->gameObject();
        if (!go->IsAlive() || go->destroyRequested() || !NameMatches(go->name, part)) continue;
        if (go->activeSelf()) return c;
        if (!inactive) inactive = c;
    }
    if (inactive) return inactive;
    // Breadth first, so the match nearest to `from` wins. Down here an inactive match counts the
    // same as an active one.
    std::deque<Transform*> queue(from->children().begin(), from->children().end());
    while (!queue.empty()) {
        Transform* t = queue.front();
        queue.pop_front();
        for (Transform* c : t->children()) {
            GameObject* go = c->gameObject();
            if (!go->IsAlive() || go->destroyRequested()) continue;
            if (NameMatches(go->name, part)) return c;
            queue.push_back(c);
        }
    }
    return nullptr;
}

} // namespace

UIRoot::~UIRoot() {
    std::erase(Roots(), this);
    // The renderer keeps this address in its cached entry, so the entry must go before the root
    // does.
    UIRenderer::Get().Forget(this);
}

UIRoot* UIRoot::Get() {
    for (UIRoot* r : Roots())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

const std::vector<UIRoot*>& UIRoot::All() { return Roots(); }

float UIRoot::PixelScaleFor(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    // The smaller ratio keeps the whole design visible: 1080 x 2400 gives min(1.5, 1.875) = 1.5,
    // hence a visible area of 720 x 1600.
    return std::min(static_cast<float>(w) / kDesignWidth, static_cast<float>(h) / kDesignHeight);
}
float UIRoot::PixelScale() { return PixelScaleFor(Screen::width(), Screen::height()); }

Vector2 UIRoot::VisibleSize() {
    const float k = PixelScale();
    return {static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k};
}

Rect UIRoot::VisibleRect() {
    const Vector2 s = VisibleSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Vector2 UIRoot::ScreenToDesign(Vector2 s) {
    const float k = PixelScale();
    return {(s.x - Screen::width() * 0.5f) / k, (s.y - Screen::height() * 0.5f) / k};
}

Vector2 UIRoot::DesignToScreen(Vector2 d) {
    const float k = PixelScale();
    return {Screen::width() * 0.5f + d.x * k, Screen::height() * 0.5f + d.y * k};
}

Vector3 UIRoot::DesignToWorld(Vector2 d) const { return transform()->TransformPoint({d.x, d.y, 0}); }

Vector2 UIRoot::WorldToDesign(Vector3 w) const {
    Vector3 p = transform()->InverseTransformPoint(w);
    return {p.x, p.y};
}

Vector2 UIRoot::DesignToLocal(const UIWidget* w, Vector2 d) const {
    Vector3 p = w->transform()->InverseTransformPoint(DesignToWorld(d));
    return {p.x, p.y};
}

void UIRoot::Awake() { UpdateScale(); }

void UIRoot::OnEnable() {
    // A root that is enabled again goes to the end of the list: last for Get and FindAny, first
    // for HitTestScreen.
    if (std::find(Roots().begin(), Roots().end(), this) == Roots().end()) Roots().push_back(this);
    UpdateScale();
}

void UIRoot::OnDisable() { std::erase(Roots(), this); }

void UIRoot::UpdateScale() {
    const float s = 2.f / VisibleSize().y;
    // Compares with the value applied last, not with the transform, so an unchanged screen costs
    // no transform write, and a scale set elsewhere is not put back here.
    if (s == appliedScale_) return;
    appliedScale_ = s;
    transform()->set_localScale({s, s, 1});
}

UICamera* UIRoot::camera() const {
    if (auto* c = gameObject()->GetComponentInChildren<UICamera>()) return c;
    return nullptr;
}

// Maps the local origin and the two unit points, then subtracts the origin so that the axes hold
// only direction and scale. A widget at twice the root's scale, turned 90 degrees
// counter-clockwise, gives axisX (0, 2) and axisY (-2, 0).
UIPlacement UIRoot::PlacementOf(const UIWidget& w) const {
    const Transform* rt = transform();
    const Transform* wt = w.transform();
    auto d = [&](Vector3 local) {
        Vector3 p = rt->InverseTransformPoint(wt->TransformPoint(local));
        return Vector2{p.x, p.y};
    };
    const Vector2 o = d({0, 0, 0});
    return {o, d({1, 0, 0}) - o, d({0, 1, 0}) - o};
}

UIWidget* UIRoot::WidgetAt(Vector2 design) { return UIRenderer::Get().WidgetAt(*this, design); }

UIWidget* UIRoot::HitTestScreen(Vector2 screen) {
    const Vector2 d = ScreenToDesign(screen);
    auto& roots = Roots();
    // Backwards, so the root enabled last gets the point first; FindAny goes the other way.
    for (std::size_t i = roots.size(); i-- > 0;) {
        if (!roots[i]->isActiveAndEnabled()) continue;
        if (UIWidget* w = roots[i]->WidgetAt(d)) return w;
    }
    return nullptr;
}

// Resolves one name at a time below the object found before, and does not go back to try another
// match when a later name fails. Empty parts are skipped, so "/A//B" equals "A/B", and an empty
// path gives the root's own object.
GameObject* UIRoot::Find(std::string_view path) const {
    Transform* cur = const_cast<Transform*>(transform());
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            cur = FindPart(cur, part);
            if (!cur) return nullptr;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur->gameObject();
}

UIWidget* UIRoot::FindWidget(std::string_view path) const {
    GameObject* go = Find(path);
    return go ? go->GetComponent<UIWidget>() : nullptr;
}

GameObject* UIRoot::FindAny(std::string_view path) {
    for (UIRoot* r : Roots())
        if (r->isActiveAndEnabled())
            if (GameObject* go = r->Find(path)) return go;
    return nullptr;
}

namespace {
Register<UIRoot> regRoot("UIRoot", [](auto& r) { r.template Base<Behaviour>(); });
} // namespace

} // namespace ef
