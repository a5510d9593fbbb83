/*
 * Draws the UI's images, nine-slices, fans and plain rectangles through SDL. Callers pass local
 * units with y up; ctx.Map turns them into screen pixels and ctx.alpha scales the colour's alpha.
 * Images, slices and rectangles use SDL's copy and fill calls in an upright context and geometry
 * otherwise, while fans are always geometry. Colour modulation stays on a texture between draws,
 * so one of the Prepare functions has to run before a texture is drawn.
 */
#include "engine/ui/UIDraw.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace ef {
namespace {

SDL_Color ToSdl(Color c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

SDL_Vertex Vert(Vector2 p, SDL_Color c, float u, float v) {
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = c;
    out.tex_coord = {u, v};
    return out;
}

// SDL's copy calls take no colour of their own, so the tint and alpha are set on the texture.
void PrepareCopy(SDL_Texture* tex, SDL_Color c) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
}

// Geometry carries its colour in the vertices, so the texture goes back to neutral and keeps no
// tint from an earlier copy. Null is allowed because a fan may have no texture.
void PrepareGeometry(SDL_Texture* tex) {
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

void QuadGeometry(const UIDrawContext& ctx, SDL_Texture* tex, Rect dst, float u0, float v0, float u1, float v1, SDL_Color c) {
    // u0/v0 belong to the local top-left corner.
    const SDL_Vertex v[4] = {
        Vert(ctx.Map(dst.x, dst.y + dst.height), c, u0, v0),
        Vert(ctx.Map(dst.x + dst.width, dst.y + dst.height), c, u1, v0),
        Vert(ctx.Map(dst.x + dst.width, dst.y), c, u1, v1),
        Vert(ctx.Map(dst.x, dst.y), c, u0, v1),
    };
    // Two triangles sharing the diagonal from the top-left to the bottom-right corner.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(ctx.renderer, tex, v, 4, idx, 6);
}

} // namespace

void UIDrawImage(const UIDrawContext& ctx, SDL_Texture* tex, UITexRect src, Rect dst, Color color, bool flipX, bool flipY) {
    if (!tex || !ctx.renderer || dst.width <= 0 || dst.height <= 0 || src.w <= 0 || src.h <= 0) return;
    const SDL_Color c = ToSdl({color.r, color.g, color.b, color.a * ctx.alpha});
    // Tested after the conversion to 8 bits, so an alpha too faint to show is skipped as well.
    if (c.a == 0) return;
    if (ctx.Upright()) {
        // The local top is y + height, which maps to the smaller screen y, so the height below
        // comes out positive.
        const Vector2 tl = ctx.Map(dst.x, dst.y + dst.height), br = ctx.Map(dst.x + dst.width, dst.y);
        const SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                         std::max(1, static_cast<int>(std::lround(src.w))), std::max(1, static_cast<int>(std::lround(src.h)))};
        SDL_FRect d{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        // Texel-for-pixel copies (text) land on whole pixels to stay sharp.
        if (std::fabs(d.w - s.w) < 0.01f && std::fabs(d.h - s.h) < 0.01f) {
            d.x = std::round(d.x);
            d.y = std::round(d.y);
        }
        PrepareCopy(tex, c);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip) SDL_RenderCopyExF(ctx.renderer, tex, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else SDL_RenderCopyF(ctx.renderer, tex, &s, &d);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // Geometry wants texture coordinates from 0 to 1: 64 texels from x 32 in a texture 256 wide
    // run from 0.125 to 0.375. A flip swaps the two ends.
    float u0 = src.x / tw, u1 = (src.x + src.w) / tw, v0 = src.y / th, v1 = (src.y + src.h) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    PrepareGeometry(tex);
    QuadGeometry(ctx, tex, dst, u0, v0, u1, v1, c);
}

// Both border arrays run left, bottom, right, top: tb in texels of the texture, lb in local units
// on the target. The clip is in the same local units as dst, and it cuts pieces off rather than
// squeezing them.
void UIDrawNineSlice(const UIDrawContext& ctx, SDL_Texture* tex, int texW, int texH, const float tb[4], const float lb[4],
                     Rect dst, Color color, bool fillCenter, const Rect* clip) {
    if (!tex || !ctx.renderer || dst.width <= 0 || dst.height <= 0 || texW <= 0 || texH <= 0) return;
    const SDL_Color c = ToSdl({color.r, color.g, color.b, color.a * ctx.alpha});
    if (c.a == 0) return;
    float L = lb[0], B = lb[1], R = lb[2], T = lb[3];
    // Borders wider than the target shrink in proportion: 30 + 30 in a width of 40 become 20 + 20,
    // with no middle left.
    const float sx = (L + R) > dst.width && (L + R) > 0 ? dst.width / (L + R) : 1.f;
    const float sy = (B + T) > dst.height && (B + T) > 0 ? dst.height / (B + T) : 1.f;
    L *= sx; R *= sx; B *= sy; T *= sy;
    const float xs[4] = {dst.x, dst.x + L, dst.x + dst.width - R, dst.x + dst.width};
    const float ys[4] = {dst.y + dst.height, dst.y + dst.height - T, dst.y + B, dst.y}; // top to bottom
    const float W = static_cast<float>(texW), H = static_cast<float>(texH);
    const float us[4] = {0, tb[0], W - tb[2], W};
    const float vs[4] = {0, tb[3], H - tb[1], H}; // texel rows, top to bottom
    const float cx0 = clip ? clip->x : -1e30f, cx1 = clip ? clip->x + clip->width : 1e30f;
    const float cy0 = clip ? clip->y : -1e30f, cy1 = clip ? clip->y + clip->height : 1e30f;
    const bool upright = ctx.Upright();
    if (upright) PrepareCopy(tex, c);
    else PrepareGeometry(tex);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (!fillCenter && i == 1 && j == 1) continue;
            // The piece in local units (x0..x1 left to right, yTop..yBottom) and its texels, cut to the clip.
            float x0 = xs[i], x1 = xs[i + 1], yT = ys[j], yB = ys[j + 1];
            // Empty pieces have to go before the divisions by their size below.
            if (x1 - x0 <= 0 || yT - yB <= 0) continue;
            float u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
            const float nx0 = std::max(x0, cx0), nx1 = std::min(x1, cx1), nyB = std::max(yB, cy0), nyT = std::min(yT, cy1);
            if (nx1 <= nx0 || nyT <= nyB) continue;
            // Texels per local unit. A piece from 0 to 100 showing texels 10 to 30 has 0.2, so a
            // clip starting at 25 moves its first texel to 15.
            const float ku = (u1 - u0) / (x1 - x0), kv = (v1 - v0) / (yT - yB);
            // The far end is worked out first, because it needs the uncut u0 that the next line
            // overwrites; the same goes for v1 and v0.
            u1 = u0 + (nx1 - x0) * ku;
            u0 = u0 + (nx0 - x0) * ku;
            v1 = v0 + (yT - nyB) * kv;
            v0 = v0 + (yT - nyT) * kv;
            x0 = nx0; x1 = nx1; yT = nyT; yB = nyB;
            if (upright) {
                // Whole screen pixels, so neighbouring pieces share their edges exactly.
                const float px0 = std::round(ctx.Map(x0, 0).x), px1 = std::round(ctx.Map(x1, 0).x);
                // Passing 0 for the other coordinate relies on the upright context, where screen y
                // doesn't depend on local x, nor screen x on local y.
                const float py0 = std::round(ctx.Map(0, yT).y), py1 = std::round(ctx.Map(0, yB).y);
                const int su = static_cast<int>(std::lround(u0)), sv = static_cast<int>(std::lround(v0));
                // Taken as the difference of rounded ends, so neighbouring pieces meet at the same
                // texel: 10.4 to 20.6 becomes 10 to 21, 11 wide. A very thin piece still gets one
                // texel.
                const int sw = std::max(1, static_cast<int>(std::lround(u1)) - su), sh = std::max(1, static_cast<int>(std::lround(v1)) - sv);
                // A piece narrower than a pixel can round away to nothing.
                if (px1 <= px0 || py1 <= py0) continue;
                const SDL_Rect sr{su, sv, sw, sh};
                const SDL_FRect dr{px0, py0, px1 - px0, py1 - py0};
                SDL_RenderCopyF(ctx.renderer, tex, &sr, &dr);
            } else {
                QuadGeometry(ctx, tex, {x0, yB, x1 - x0, yT - yB}, u0 / W, v0 / H, u1 / W, v1 / H, c);
            }
        }
}

// Texture coordinates are passed straight on, so they must already be from 0 to 1. Fewer than 3 or
// more than 32 points draw nothing at all.
void UIDrawFan(const UIDrawContext& ctx, SDL_Texture* tex, const Vector2* points, const Vector2* uvs, int count, Color color) {
    if (!ctx.renderer || count < 3 || count > 32) return;
    const SDL_Color c = ToSdl({color.r, color.g, color.b, color.a * ctx.alpha});
    if (c.a == 0) return;
    SDL_Vertex v[32];
    // 32 points make 30 triangles of 3 indices each.
    int idx[90];
    for (int i = 0; i < count; ++i) v[i] = Vert(ctx.Map(points[i].x, points[i].y), c, uvs[i].x, uvs[i].y);
    int n = 0;
    // Five points give 0 1 2, 0 2 3 and 0 3 4. With every triangle starting at point 0, the
    // outline should be convex and its points in order around it.
    for (int i = 1; i + 1 < count; ++i) {
        idx[n++] = 0; idx[n++] = i; idx[n++] = i + 1;
    }
    PrepareGeometry(tex);
    SDL_RenderGeometry(ctx.renderer, tex, v, count, idx, n);
}

void UIDrawRect(const UIDrawContext& ctx, Rect dst, Color color) {
    if (!ctx.renderer || dst.width <= 0 || dst.height <= 0) return;
    const SDL_Color c = ToSdl({color.r, color.g, color.b, color.a * ctx.alpha});
    if (c.a == 0) return;
    if (ctx.Upright()) {
        const Vector2 tl = ctx.Map(dst.x, dst.y + dst.height), br = ctx.Map(dst.x + dst.width, dst.y);
        // SDL fills without blending by default, which would ignore the alpha. The mode and colour
        // stay set on the renderer afterwards.
        SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ctx.renderer, c.r, c.g, c.b, c.a);
        const SDL_FRect d{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        SDL_RenderFillRectF(ctx.renderer, &d);
        return;
    }
    // With no texture the coordinates have no effect; only the vertex colour shows.
    QuadGeometry(ctx, nullptr, dst, 0, 0, 1, 1, c);
}

} // namespace ef
