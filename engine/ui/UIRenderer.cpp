/*
 * Turns the object tree under a UI root into a flat list of widgets in drawing order, then uses
 * that list for drawing and for finding the widget under a point. A walk down the tree gathers
 * panels, clips and alphas, and a sort puts the widgets back to front. Drawing goes through the
 * list forwards and hit testing backwards, so what is drawn last is hit first. DrawAll builds the
 * list anew, while hit tests reuse it as long as the tree's structure and the depths stand, and
 * refresh the clips alone.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/StructureVersion.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace ef {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// A panel's clipping in root design units: its parent's, narrowed by its own clip rectangle.
void ComputeClip(const UIRoot& root, UIPanelItem& item, const UIPanelItem& parent) {
    item.clipped = parent.clipped;
    item.clip = parent.clip;
    const UIPanel* p = item.panel;
    if (!p || !p->clipping) return;
    const Rect r = p->localClipRect();
    const Transform* rt = root.transform();
    const Transform* t = p->transform();
    // Takes the box around all four transformed corners, since a rotated panel has no fixed lowest
    // or highest one. The huge start values give way to the first corner.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector3 corner : {Vector3{r.x, r.y, 0}, Vector3{r.x + r.width, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
                           Vector3{r.x + r.width, r.y + r.height, 0}}) {
        Vector3 d = rt->InverseTransformPoint(t->TransformPoint(corner));
        x0 = std::min(x0, d.x); y0 = std::min(y0, d.y);
        x1 = std::max(x1, d.x); y1 = std::max(y1, d.y);
    }
    const Rect own{x0, y0, x1 - x0, y1 - y0};
    // The first clip on the way down is taken whole; there is no parent rectangle yet to intersect
    // with.
    item.clip = item.clipped ? Intersect(item.clip, own) : own;
    item.clipped = true;
}

} // namespace

UIRenderer& UIRenderer::Get() {
    // Never destroyed: roots that outlive the static objects (the world's, at exit) still forget theirs.
    static UIRenderer* renderer = new UIRenderer;
    return *renderer;
}

// Entries are held by pointer, so a returned reference survives the vector growing when another
// root is added.
UIRenderer::Entry& UIRenderer::EntryFor(const UIRoot& root) {
    for (auto& e : entries_)
        if (e->root == &root) return *e;
    entries_.push_back(std::make_unique<Entry>());
    entries_.back()->root = &root;
    return *entries_.back();
}

// Entries are found by address, so a root that goes must be removed here, or a new root at the
// same address would inherit its list.
void UIRenderer::Forget(const UIRoot* root) {
    std::erase_if(entries_, [root](const std::unique_ptr<Entry>& e) { return e->root == root; });
}

// Visits an object before its children, handing down the panel index and alpha by value so that
// siblings do not affect one another. The shared order counter numbers panels and widgets in the
// sequence met, which later breaks ties in depth.
void UIRenderer::Collect(UIRoot& root, UIDrawList& list, Transform* t, int panelIndex, float alpha, std::uint32_t& order) {
    GameObject* go = t->gameObject();
    // An inactive or dying object takes its whole subtree out of the list.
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
        item.parent = panelIndex;
        // The clip is computed before push_back, which may move the parent's item that is passed
        // by reference.
        ComputeClip(root, item, list.panels[static_cast<std::size_t>(panelIndex)]);
        alpha *= p->alpha;
        list.panels.push_back(item);
        panelIndex = static_cast<int>(list.panels.size()) - 1;
        // The first live panel on an object counts; further ones are ignored.
        break;
    }
    float childAlpha = alpha;
    bool first = true;
    for (const auto& c : comps) {
        auto* w = dynamic_cast<UIWidget*>(c.get());
        if (!w || !w->IsAlive() || !w->enabled()) continue;
        // Alphas multiply downwards: a panel at 0.5 and a widget at 0.8 give 0.4, and a child
        // widget at 0.5 then gets 0.2.
        const float a = alpha * w->color.a;
        list.items.push_back({w, panelIndex, a, order++, w->depth});
        // With several widgets on one object, the first enabled one sets the alpha for the
        // children. With none, they get the panel's alpha unchanged.
        if (first) childAlpha = a;
        first = false;
    }
    const auto& kids = t->children();
    for (std::size_t i = 0; i < kids.size(); ++i) Collect(root, list, kids[i], panelIndex, childAlpha, order);
}

void UIRenderer::Build(UIRoot& root, Entry& e) {
    UIDrawList& list = e.list;
    list.items.clear();
    list.panels.clear();
    // Item 0 stands for "no panel", with depth 0 and no clip. Widgets outside any panel belong to
    // it, and its order 0 puts them before panels of depth 0.
    list.panels.push_back({nullptr, 0, 0, false, {}, -1});
    std::uint32_t order = 1;
    if (root.gameObject()->activeInHierarchy()) Collect(root, list, root.transform(), 0, 1.f, order);
    const auto& panels = list.panels;
    std::sort(list.items.begin(), list.items.end(), [&panels](const UIDrawItem& a, const UIDrawItem& b) {
        const UIPanelItem& pa = panels[static_cast<std::size_t>(a.panel)];
        const UIPanelItem& pb = panels[static_cast<std::size_t>(b.panel)];
        if (pa.depth != pb.depth) return pa.depth < pb.depth;
        // Without this test, widgets of two panels of equal depth would mix by their own depths,
        // and a panel's widgets would no longer lie together in the list. A nested panel is sorted
        // by its own depth alone, so it can draw before its parent.
        if (pa.order != pb.order) return pa.order < pb.order;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
    e.version = StructureVersion::current();
    e.built = true;
    ++builds_;
}

// Every pointer in the list is alive while the version stands (a destruction moves it), so the
// depths can be compared before anything else is trusted.
bool UIRenderer::StillMatches(const Entry& e) const {
    // The version test must come first, as the loops below read through stored pointers. Alphas
    // are not compared: hit tests do not read them, and DrawAll rebuilds.
    if (!e.built || e.version != StructureVersion::current()) return false;
    for (const UIPanelItem& p : e.list.panels)
        if (p.panel && p.panel->depth != p.depth) return false;
    for (const UIDrawItem& item : e.list.items)
        if (item.widget->depth != item.depth) return false;
    return true;
}

// Panels can move or change their clip without a rebuild, as in scrolling. The loop starts at 1
// because item 0 has no parent.
void UIRenderer::RefreshClips(UIRoot& root, UIDrawList& list) const {
    // Parents come before their children in the list.
    for (std::size_t i = 1; i < list.panels.size(); ++i) {
        UIPanelItem& item = list.panels[i];
        ComputeClip(root, item, list.panels[static_cast<std::size_t>(item.parent)]);
    }
}

// The reference holds until the root is forgotten, but its contents change with the next build.
const UIDrawList& UIRenderer::ListFor(UIRoot& root) {
    Entry& e = EntryFor(root);
    if (StillMatches(e)) RefreshClips(root, e.list);
    else Build(root, e);
    return e.list;
}

UIWidget* UIRenderer::WidgetAt(UIRoot& root, Vector2 design) {
    const UIDrawList& list = ListFor(root);
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const UIDrawItem& item = list.items[i];
        UIWidget* w = item.widget;
        if (!w->IsHitTarget()) continue;
        const UIPanelItem& p = list.panels[static_cast<std::size_t>(item.panel)];
        // The part of a widget that its panel clips away cannot be hit.
        if (p.clipped && !p.clip.Contains(design)) continue;
        // Invert the placement; a widget scaled to nothing (a popup growing in) has no area.
        const UIPlacement pl = root.PlacementOf(*w);
        const float det = pl.axisX.x * pl.axisY.y - pl.axisX.y * pl.axisY.x;
        if (std::fabs(det) < 1e-8f) continue;
        const Vector2 q = design - pl.origin;
        // Solves point = origin + x * axisX + y * axisY for x and y. With axes (2, 0) and (0, 2),
        // origin (10, 0) and point (14, 6): q = (4, 6), det = 4, local = (2, 3).
        const Vector2 local{(q.x * pl.axisY.y - q.y * pl.axisY.x) / det, (pl.axisX.x * q.y - pl.axisX.y * q.x) / det};
        if (w->ContainsLocal(local)) return w;
    }
    return nullptr;
}

void UIRenderer::DrawAll() {
    SDL_Renderer* renderer = Engine::Get().renderer();
    if (!renderer) return;
    SDL_RenderSetViewport(renderer, nullptr);
    const float k = UIRoot::PixelScale();
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    for (UIRoot* root : UIRoot::All()) {
        if (!root->isActiveAndEnabled()) continue;
        // The scale comes before the build, because the clips are computed through the root's
        // transform.
        root->UpdateScale();
        Entry& e = EntryFor(*root);
        Build(*root, e);
        const UIDrawList& list = e.list;
        // No item has panel -1, so the first one sets or clears the clip. As a panel's widgets lie
        // together, the clip changes once per panel.
        int currentPanel = -1;
        bool skipPanel = false;
        for (const UIDrawItem& item : list.items) {
            if (item.panel != currentPanel) {
                currentPanel = item.panel;
                const UIPanelItem& p = list.panels[static_cast<std::size_t>(item.panel)];
                skipPanel = false;
                if (p.clipped) {
                    // Design units have their origin at the screen's centre with y upwards, so the
                    // clip's upper edge, y + height, becomes the SDL top. On a screen 1920 high at
                    // scale 1.5, an upper edge of 200 lands at 960 - 300 = 660.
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
            const UIPlacement pl = root->PlacementOf(*item.widget);
            UIDrawContext ctx;
            ctx.renderer = renderer;
            ctx.pixelScale = k;
            ctx.origin = {W * 0.5f + pl.origin.x * k, H * 0.5f - pl.origin.y * k};
            // The y parts change sign because screen rows run downwards; the widget's own y axis
            // thus still points up on the screen.
            ctx.axisX = {pl.axisX.x * k, -pl.axisX.y * k};
            ctx.axisY = {pl.axisY.x * k, -pl.axisY.y * k};
            ctx.alpha = item.alpha;
            item.widget->Draw(ctx);
        }
        // Removes the last panel's clip, which would otherwise cut whatever is drawn next.
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

} // namespace ef
