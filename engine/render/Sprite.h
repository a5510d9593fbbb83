#pragma once
// Sprites: images from assets/Sprites/<name>.svg (or .png) with a pivot, pixels-per-unit and a
// nine-slice border, loaded once and kept for the life of the renderer.
//
// An optional sidecar "<name>.meta.json" overrides the defaults:
//   {"pivot": [0.5, 0.1], "border": [l, b, r, t], "pixelsPerUnit": 100, "rasterScale": 2}
// "rasterScale" rasterises an SVG at that multiple of its document size (pixelsPerUnit scales with
// it, so the world size stays the same) for art that is drawn large.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h" // Registry.h's object references need the complete type
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

struct SDL_Texture;
struct SDL_Surface;

namespace ef {

struct Sprite {
    mutable SDL_Texture* texture = nullptr; // null until a renderer exists (see Texture())
    int width = 0, height = 0;        // pixels
    Vector2 pivot{0.5f, 0.5f};        // 0..1 from the bottom-left corner
    float pixelsPerUnit = 100;
    int border[4] = {0, 0, 0, 0};     // nine-slice: left, bottom, right, top, in pixels
    std::string name;

    // Size in world units at scale 1.
    Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    bool hasBorder() const { return border[0] || border[1] || border[2] || border[3]; }

    // The colour texture, created on the engine's renderer on first use.
    SDL_Texture* Texture() const;
    // The same shape in plain white (alpha kept), for flashes and ghost overlays; made on first use.
    SDL_Texture* Silhouette() const;

    // Its place in a shared atlas page (SpriteAtlas), used by world drawing; null: not placed.
    mutable SDL_Texture* atlasTexture = nullptr;
    mutable int atlasX = 0, atlasY = 0;  // top-left texel of the sprite in the page
    mutable int atlasSize = 0;           // page width and height in texels

    // Owned by the cache.
    SDL_Surface* surface = nullptr;   // the decoded pixels (ARGB8888), kept to build textures lazily
    mutable SDL_Texture* silhouette = nullptr;
};

class SpriteCache {
public:
    // "Monster/Slime" -> assets/Sprites/Monster/Slime.svg or .png. A miss logs once and answers null.
    static const Sprite* Get(std::string_view name);
    static bool Exists(std::string_view name);
    // Frees the textures only (the renderer is going away); sprites stay valid and make new ones on use.
    static void ReleaseTextures();
    // Frees everything; earlier Sprite pointers dangle afterwards (tests, art reload).
    static void Clear();
    static std::size_t Count();
};

// Templates name sprites by path: "sprite": "Monster/Slime" (null or "" for none).
template <>
struct FieldReader<const Sprite*> {
    static void Read(const Json& j, const Sprite*& out, FieldContext& ctx);
};

} // namespace ef
