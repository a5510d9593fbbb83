#pragma once
// The base of everything the cameras draw (sprite renderers, particle systems). A renderer that is
// enabled on an active object is on the render system's live list; the draw pass sorts that list by
// sorting layer, then sorting order, then height (lower on screen is drawn later, i.e. in front).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

struct SDL_Renderer;

namespace ef {

class Camera;

// How one camera maps the world onto the screen while it draws.
struct RenderView {
    SDL_Renderer* renderer = nullptr;
    const Camera* camera = nullptr;
    float pixelsPerUnit = 100;     // screen pixels per world unit
    Vector2 cameraPosition;        // world
    Vector2 centre;                // screen pixels (top-left origin) of the camera's centre
    float viewX0 = 0, viewY0 = 0, viewX1 = 0, viewY1 = 0; // visible world rectangle

    Vector2 WorldToPixel(Vector2 w) const {
        return {centre.x + (w.x - cameraPosition.x) * pixelsPerUnit, centre.y - (w.y - cameraPosition.y) * pixelsPerUnit};
    }
    Vector2 WorldVectorToPixel(Vector2 v) const { return {v.x * pixelsPerUnit, -v.y * pixelsPerUnit}; }
};

// A world-space axis-aligned box (for culling).
struct WorldBounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void Add(Vector2 p) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    static WorldBounds At(Vector2 p) { return {p.x, p.y, p.x, p.y}; }
};

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    int sortingOrder = 0;
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void set_sortingLayerName(std::string_view name);
    // Back-to-front position of the sorting layer (see SortingLayer).
    int sortingLayerValue() const { return sortingLayerValue_; }

    // What this renderer covers in the world this frame; false when it has nothing to draw.
    virtual bool GetWorldBounds(WorldBounds& out) = 0;
    virtual void Render(const RenderView& view) = 0;
    // The height used to order renderers of the same layer and order (default: the object's y).
    virtual float SortingY() const;
    // The texture its next draw will most likely use (for keeping equal textures together); null: unknown.
    virtual const void* textureKey() const { return nullptr; }

    // Set when a camera drew this renderer in the last drawn frame.
    bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ == lastDrawnFrame_; }
    // Creation order, the final tie-break of sorting (keeps the order stable from frame to frame).
    std::uint64_t renderId() const { return renderId_; }

protected:
    // Joining and leaving the live list; subclasses react through the two hooks below.
    void OnEnable() final;
    void OnDisable() final;
    virtual void OnRendererEnabled() {}
    virtual void OnRendererDisabled() {}

private:
    std::string sortingLayerName_ = "Default";
    int sortingLayerValue_ = -1;
    std::uint64_t renderId_;
    std::uint64_t visibleFrame_ = 0;
    static inline std::uint64_t lastDrawnFrame_ = 0;
    int registryIndex_ = -1;
    friend class RenderSystem;
};

} // namespace ef
