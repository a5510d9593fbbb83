#pragma once
// Low-level drawing for widgets: textured rectangles, nine-slices and fans in widget-local units.
// Upright placements use plain copies on whole pixels (nine-slice pieces meet without seams);
// rotated or mirrored ones go through triangles.
#include "engine/core/Math.h"
#include "engine/ui/UIWidget.h"

struct SDL_Texture;

namespace ef {

// Texels of a texture: x, y from the top-left, width, height.
struct UITexRect { float x = 0, y = 0, w = 0, h = 0; };

// Draws `src` of the texture onto the local rectangle `dst` (x, y = bottom-left, y up).
void UIDrawImage(const UIDrawContext& ctx, SDL_Texture* tex, UITexRect src, Rect dst, Color color, bool flipX = false,
                 bool flipY = false);

// Nine-slice: `texBorder` (left, bottom, right, top) in texels of a texW x texH texture and the same
// borders in local units; borders shrink together when the rectangle is smaller than both. With a
// `clip` (local units) only that part of the laid-out nine-slice is drawn (filled bars).
void UIDrawNineSlice(const UIDrawContext& ctx, SDL_Texture* tex, int texW, int texH, const float texBorder[4],
                     const float localBorder[4], Rect dst, Color color, bool fillCenter = true, const Rect* clip = nullptr);

// A triangle fan around points[0]; uv in 0..1 of the whole texture (v down). Null texture: solid.
void UIDrawFan(const UIDrawContext& ctx, SDL_Texture* tex, const Vector2* points, const Vector2* uvs, int count, Color color);

// A solid rectangle.
void UIDrawRect(const UIDrawContext& ctx, Rect dst, Color color);

} // namespace ef
