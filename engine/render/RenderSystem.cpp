/*
 * Keeps the lists of live renderers and cameras and turns them into one ordered world draw per
 * frame. RenderAll starts a new frame number, orders a copy of the cameras and hands each to
 * RenderCamera, which builds a view, lets Cull fill the shared items_ list and then calls Render
 * on its entries between the sprite batch's Begin and End. The lists hold plain pointers and own
 * nothing, so an object has to be removed before it is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteDraw.h"

namespace ef {
namespace {

EngineModule renderModule("render", [](Engine& e) {
    e.AddHook(Phase::Render, 0, [] { RenderSystem::Get().RenderAll(); });
});

} // namespace

RenderSystem& RenderSystem::Get() {
    static RenderSystem system;
    return system;
}

void RenderSystem::Add(Renderer* r) {
    // The index doubles as the membership flag: -1 means not listed, so adding twice changes
    // nothing.
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
    const int i = r->registryIndex_;
    if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
    // Swap-remove: the draw order never depends on the list order.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
    // Must come after the moved entry gets its index: when r is itself the last entry, that step
    // writes i into r.
    r->registryIndex_ = -1;
}

void RenderSystem::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderSystem::RemoveCamera(Camera* c) {
    // Erasing keeps the remaining cameras in order, which matters because cameras of equal depth
    // draw in the order they were added.
    if (auto it = std::find(cameras_.begin(), cameras_.end(), c); it != cameras_.end()) cameras_.erase(it);
}

RenderView RenderSystem::MakeView(const Camera& camera) const {
    RenderView v;
    v.renderer = Engine::Get().renderer();
    v.camera = &camera;
    const Rect p = camera.pixelRect();
    v.pixelsPerUnit = camera.pixelsPerUnit();
    const Vector3 pos = camera.transform()->position();
    v.cameraPosition = {pos.x, pos.y};
    // Screen pixels count from the bottom; SDL draws from the top.
    v.centre = {p.x + p.width * 0.5f, static_cast<float>(Screen::height()) - (p.y + p.height * 0.5f)};
    const Vector2 h = camera.halfExtents();
    v.viewX0 = pos.x - h.x;
    v.viewX1 = pos.x + h.x;
    v.viewY0 = pos.y - h.y;
    v.viewY1 = pos.y + h.y;
    return v;
}

static const void* TextureKey(const Renderer* r) { return r->textureKey(); }

void RenderSystem::Cull(const Camera& camera, const RenderView& view) {
    items_.clear();
    if (view.pixelsPerUnit <= 0) return;
    for (Renderer* r : renderers_) {
        if (!camera.IsLayerVisible(r->gameObject()->layer)) continue;
        WorldBounds b;
        if (!r->GetWorldBounds(b)) continue;
        // Strict comparisons keep a box that only touches the edge: with viewX0 = -5, a box ending
        // at x1 = -5 stays and one ending at -5.1 is dropped.
        if (b.x1 < view.viewX0 || b.x0 > view.viewX1 || b.y1 < view.viewY0 || b.y0 > view.viewY1) continue;
        items_.push_back({r->sortingLayerValue(), r->sortingOrder, r->SortingY(), r->renderId(), TextureKey(r), r});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.y != b.y) return a.y > b.y; // higher up is further back
        // Where the order is free, equal textures go together (one batch).
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.id < b.id;
    });
}

void RenderSystem::CollectVisible(const Camera& camera, std::vector<Renderer*>& out) {
    out.clear();
    // This refills items_, so it must not run from inside a renderer's Render, while RenderCamera
    // is walking that list.
    Cull(camera, MakeView(camera));
    for (const Item& it : items_) out.push_back(it.renderer);
}

void RenderSystem::RenderCamera(const Camera& camera) {
    SDL_Renderer* sdl = Engine::Get().renderer();
    if (!sdl) return;
    const Rect p = camera.pixelRect();
    if (p.width < 1 || p.height < 1) return;
    // Flips y to SDL's top-left origin; adding 0.5 rounds to the nearest pixel. On a screen 1080
    // high, a rect with y 100 and height 200 starts at row 1080 - 300 = 780.
    SDL_Rect clip{static_cast<int>(p.x + 0.5f), static_cast<int>(Screen::height() - (p.y + p.height) + 0.5f),
                  static_cast<int>(p.width + 0.5f), static_cast<int>(p.height + 0.5f)};
    SDL_RenderSetClipRect(sdl, &clip);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.backgroundColor;
        SDL_SetRenderDrawColor(sdl, c.R8(), c.G8(), c.B8(), 255);
        // A filled rect instead of SDL_RenderClear, which ignores the clip rect and would wipe
        // what other cameras drew.
        SDL_RenderFillRect(sdl, &clip);
    }
    const RenderView view = MakeView(camera);
    Cull(camera, view);
    // Consecutive sprites of one texture go out as one geometry call.
    SpriteBatch::Get().Begin(sdl);
    for (const Item& it : items_) {
        it.renderer->Render(view);
        it.renderer->visibleFrame_ = frame_;
    }
    // Sends the quads still held, so it has to happen before the clip rect is lifted.
    SpriteBatch::Get().End();
    // Adds up over cameras: a renderer seen by two of them counts twice.
    lastDrawCount_ += static_cast<int>(items_.size());
    SDL_RenderSetClipRect(sdl, nullptr);
}

void RenderSystem::RenderAll() {
    // Incremented first, so drawn frames start at 1 and a visibleFrame_ of 0 means never drawn.
    Renderer::lastDrawnFrame_ = ++frame_;
    lastDrawCount_ = 0;
    SpriteDrawCounters().Reset();
    SpriteBatch::Get().ResetCounters();
    // Insertion sort: stable, and no buffer to allocate for the handful of cameras.
    sortedCameras_.assign(cameras_.begin(), cameras_.end());
    // The strict comparison leaves equal depths in place: depths 5, 0, 5 become 0, 5, 5 with the
    // two fives in their original order.
    for (std::size_t i = 1; i < sortedCameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && sortedCameras_[j]->depth < sortedCameras_[j - 1]->depth; --j)
            std::swap(sortedCameras_[j], sortedCameras_[j - 1]);
    for (const Camera* c : sortedCameras_) RenderCamera(*c);
    // Copied now because later DrawSprite calls, such as those of widgets, keep raising the shared
    // counters.
    lastTextureSwitches_ = SpriteDrawCounters().textureSwitches;
    lastSpriteDraws_ = SpriteDrawCounters().draws;
    lastGeometryCalls_ = SpriteBatch::Get().geometryCalls();
}

} // namespace ef
