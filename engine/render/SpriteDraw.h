#pragma once
// Drawing a sprite through an affine placement on screen. Sprite space is in texels with the origin at
// the pivot and y up; a placement maps it to screen pixels (origin top-left, y down):
//   screen = origin + axisX * u + axisY * v
// World renderers and widgets both draw through these, so flips, tints and nine-slices agree.
#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ef {

struct Sprite;

struct SpritePlacement {
    Vector2 origin;              // screen position of the pivot
    Vector2 axisX{1, 0};         // screen pixels per texel along the sprite's +x
    Vector2 axisY{0, -1};        // screen pixels per texel along the sprite's +y (up)
    Vector2 Map(float u, float v) const { return origin + axisX * u + axisY * v; }
};

struct SpriteDrawOptions {
    Color color = Color::white();
    bool flipX = false, flipY = false; // mirror about the pivot
    // Nine-slice to this size in texels (borders keep their size, no borders: stretch); 0 = own size.
    Vector2 slicedSize{0, 0};
    // Texture to draw instead of the sprite's own (e.g. its white silhouette); null = the sprite's.
    SDL_Texture* texture = nullptr;
};

// Texel box covered by the sprite (or the sliced size) relative to the pivot, y up.
struct SpriteBox { float x0 = 0, y0 = 0, x1 = 0, y1 = 0; };
SpriteBox SpriteLocalBox(const Sprite& sprite, Vector2 slicedSize = {0, 0});

// Draws of the frame so far and how often the texture changed between two of them (a change ends a
// batch); the render system resets them at the start of each frame.
struct SpriteDrawStats {
    int draws = 0;
    int textureSwitches = 0;
    const SDL_Texture* last = nullptr;
    void Reset() { *this = SpriteDrawStats{}; }
};
SpriteDrawStats& SpriteDrawCounters();

// Draws one sprite (from its atlas page when it has one); false when it has no texture (no renderer yet) or a zero-area placement.
bool DrawSprite(SDL_Renderer* renderer, const Sprite& sprite, const SpritePlacement& placement, const SpriteDrawOptions& options);

} // namespace ef
