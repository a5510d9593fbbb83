#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

std::vector<UIRoot*>& Roots() {
    static std::vector<UIRoot*> roots;
    return roots;
}

bool NameMatches(const std::string& name, std::string_view part) {
    if (name == part) return true;
    constexpr std::string_view clone = "(Clone)";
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

// The placement of a widget in design units: design = o + ax * x + ay * y.
struct Placement { Vector2 o, ax, ay; };
Placement PlaceInDesign(const UIRoot& root, const UIWidget& w) {
    const Transform* rt = root.transform();
    const Transform* wt = w.transform();
    auto d = [&](Vector3 local) {
        Vector3 p = rt->InverseTransformPoint(wt->TransformPoint(local));
        return Vector2{p.x, p.y};
    };
    const Vector2 o = d({0, 0, 0});
    return {o, d({1, 0, 0}) - o, d({0, 1, 0}) - o};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

} // namespace

UIRoot::~UIRoot() { std::erase(Roots(), this); }

UIRoot* UIRoot::Get() {
    for (UIRoot* r : Roots())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

const std::vector<UIRoot*>& UIRoot::All() { return Roots(); }

float UIRoot::PixelScaleFor(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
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
    if (std::find(Roots().begin(), Roots().end(), this) == Roots().end()) Roots().push_back(this);
    UpdateScale();
}

void UIRoot::OnDisable() { std::erase(Roots(), this); }

void UIRoot::UpdateScale() {
    const float s = 2.f / VisibleSize().y;
    if (s == appliedScale_) return;
    appliedScale_ = s;
    transform()->set_localScale({s, s, 1});
}

UICamera* UIRoot::camera() const {
    if (auto* c = gameObject()->GetComponentInChildren<UICamera>()) return c;
    return nullptr;
}

void UIRoot::Collect(Transform* t, int panelIndex, float alpha, std::uint32_t& order) {
    GameObject* go = t->gameObject();
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
    const auto& comps = go->components();
    for (const auto& c : comps) {
        auto* p = dynamic_cast<UIPanel*>(c.get());
        if (!p || !p->IsAlive()) continue;
        if (!p->enabled()) return; // a switched-off panel hides everything below it
        UIPanelItem item;
        item.panel = p;
        item.depth = p->depth;
        item.order = order++;
        const UIPanelItem& parent = drawList_.panels[static_cast<std::size_t>(panelIndex)];
        item.clipped = parent.clipped;
        item.clip = parent.clip;
        if (p->clipping) {
            const Rect r = p->localClipRect();
            const Transform* rt = transform();
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (Vector3 corner : {Vector3{r.x, r.y, 0}, Vector3{r.x + r.width, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
                                   Vector3{r.x + r.width, r.y + r.height, 0}}) {
                Vector3 d = rt->InverseTransformPoint(t->TransformPoint(corner));
                x0 = std::min(x0, d.x); y0 = std::min(y0, d.y);
                x1 = std::max(x1, d.x); y1 = std::max(y1, d.y);
            }
            Rect own{x0, y0, x1 - x0, y1 - y0};
            item.clip = item.clipped ? Intersect(item.clip, own) : own;
            item.clipped = true;
        }
        alpha *= p->alpha;
        drawList_.panels.push_back(item);
        panelIndex = static_cast<int>(drawList_.panels.size()) - 1;
        break;
    }
    float childAlpha = alpha;
    bool first = true;
    for (const auto& c : comps) {
        auto* w = dynamic_cast<UIWidget*>(c.get());
        if (!w || !w->IsAlive() || !w->enabled()) continue;
        const float a = alpha * w->color.a;
        drawList_.items.push_back({w, panelIndex, a, order++});
        if (first) childAlpha = a;
        first = false;
    }
    const auto& kids = t->children();
    for (std::size_t i = 0; i < kids.size(); ++i) Collect(kids[i], panelIndex, childAlpha, order);
}

const UIDrawList& UIRoot::BuildDrawList() {
    drawList_.items.clear();
    drawList_.panels.clear();
    drawList_.panels.push_back({nullptr, 0, 0, false, {}});
    std::uint32_t order = 1;
    if (gameObject()->activeInHierarchy()) Collect(transform(), 0, 1.f, order);
    const auto& panels = drawList_.panels;
    std::sort(drawList_.items.begin(), drawList_.items.end(), [&panels](const UIDrawItem& a, const UIDrawItem& b) {
        const UIPanelItem& pa = panels[static_cast<std::size_t>(a.panel)];
        const UIPanelItem& pb = panels[static_cast<std::size_t>(b.panel)];
        if (pa.depth != pb.depth) return pa.depth < pb.depth;
        if (pa.order != pb.order) return pa.order < pb.order;
        if (a.widget->depth != b.widget->depth) return a.widget->depth < b.widget->depth;
        return a.order < b.order;
    });
    return drawList_;
}

UIWidget* UIRoot::WidgetAt(Vector2 design) {
    BuildDrawList();
    for (std::size_t i = drawList_.items.size(); i-- > 0;) {
        const UIDrawItem& item = drawList_.items[i];
        UIWidget* w = item.widget;
        if (!w->IsHitTarget()) continue;
        const UIPanelItem& p = drawList_.panels[static_cast<std::size_t>(item.panel)];
        if (p.clipped && !p.clip.Contains(design)) continue;
        // Invert the placement; a widget scaled to nothing (a popup growing in) has no area.
        const Placement pl = PlaceInDesign(*this, *w);
        const float det = pl.ax.x * pl.ay.y - pl.ax.y * pl.ay.x;
        if (std::fabs(det) < 1e-8f) continue;
        const Vector2 q = design - pl.o;
        const Vector2 local{(q.x * pl.ay.y - q.y * pl.ay.x) / det, (pl.ax.x * q.y - pl.ax.y * q.x) / det};
        if (w->ContainsLocal(local)) return w;
    }
    return nullptr;
}

UIWidget* UIRoot::HitTestScreen(Vector2 screen) {
    const Vector2 d = ScreenToDesign(screen);
    auto& roots = Roots();
    for (std::size_t i = roots.size(); i-- > 0;) {
        if (!roots[i]->isActiveAndEnabled()) continue;
        if (UIWidget* w = roots[i]->WidgetAt(d)) return w;
    }
    return nullptr;
}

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

void DrawAllUI() {
    SDL_Renderer* renderer = Engine::Get().renderer();
    if (!renderer) return;
    SDL_RenderSetViewport(renderer, nullptr);
    const float k = UIRoot::PixelScale();
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    for (UIRoot* root : Roots()) {
        if (!root->isActiveAndEnabled()) continue;
        root->UpdateScale();
        const UIDrawList& list = root->BuildDrawList();
        int currentPanel = -1;
        bool skipPanel = false;
        for (const UIDrawItem& item : list.items) {
            if (item.panel != currentPanel) {
                currentPanel = item.panel;
                const UIPanelItem& p = list.panels[static_cast<std::size_t>(item.panel)];
                skipPanel = false;
                if (p.clipped) {
                    SDL_Rect clip{static_cast<int>(std::floor(W * 0.5f + p.clip.x * k)),
                                  static_cast<int>(std::floor(H * 0.5f - (p.clip.y + p.clip.height) * k)),
                                  static_cast<int>(std::ceil(p.clip.width * k)), static_cast<int>(std::ceil(p.clip.height * k))};
                    skipPanel = clip.w <= 0 || clip.h <= 0;
                    if (!skipPanel) SDL_RenderSetClipRect(renderer, &clip);
                } else {
                    SDL_RenderSetClipRect(renderer, nullptr);
                }
            }
            if (skipPanel || item.alpha <= 0.002f) continue;
            const Placement pl = PlaceInDesign(*root, *item.widget);
            UIDrawContext ctx;
            ctx.renderer = renderer;
            ctx.pixelScale = k;
            ctx.origin = {W * 0.5f + pl.o.x * k, H * 0.5f - pl.o.y * k};
            ctx.axisX = {pl.ax.x * k, -pl.ax.y * k};
            ctx.axisY = {pl.ay.x * k, -pl.ay.y * k};
            ctx.alpha = item.alpha;
            item.widget->Draw(ctx);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

namespace {
Register<UIRoot> regRoot("UIRoot", [](auto& r) { r.template Base<Behaviour>(); });
} // namespace

} // namespace ef
