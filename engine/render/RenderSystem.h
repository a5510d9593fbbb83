#pragma once
// The world draw pass: for each enabled camera by depth, clear its rect, cull the live renderers
// to its view and culling mask, sort them (sorting layer, sorting order, higher y first, creation
// order) and draw them. Runs as the Render phase hook; no allocation once its lists have grown.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace ef {

class Camera;

class RenderSystem {
public:
    static RenderSystem& Get();

    // Draws every camera (the Render phase hook).
    void RenderAll();
    // Clears and draws one camera's rect.
    void RenderCamera(const Camera& camera);
    // The renderers `camera` would draw, in draw order (back to front).
    void CollectVisible(const Camera& camera, std::vector<Renderer*>& out);
    RenderView MakeView(const Camera& camera) const;

    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Renderers drawn by the last RenderAll (all cameras together).
    int lastDrawCount() const { return lastDrawCount_; }
    // Sprite draws of the last RenderAll and how often the texture changed between two of them.
    int lastSpriteDraws() const { return lastSpriteDraws_; }
    int lastTextureSwitches() const { return lastTextureSwitches_; }
    // Geometry calls the sprites of the last RenderAll went out in (one per run of equal textures).
    int lastGeometryCalls() const { return lastGeometryCalls_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);

private:
    struct Item {
        int layer;
        int order;
        float y;
        std::uint64_t id;
        const void* texture;
        Renderer* renderer;
    };
    void Cull(const Camera& camera, const RenderView& view);
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Camera*> sortedCameras_;
    std::vector<Item> items_;
    int lastDrawCount_ = 0;
    int lastSpriteDraws_ = 0;
    int lastTextureSwitches_ = 0;
    int lastGeometryCalls_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace ef
