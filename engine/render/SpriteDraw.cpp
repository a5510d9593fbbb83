#include "engine/render/SpriteDraw.h"

#include <cmath>

#include <SDL.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"

namespace ef {
namespace {

constexpr float kAxisEps = 1e-4f;

SDL_Vertex Vertex(Vector2 p, SDL_Color c, float u, float v) {
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = c;
    out.tex_coord = {u, v};
    return out;
}

} // namespace

SpriteBox SpriteLocalBox(const Sprite& sprite, Vector2 slicedSize) {
    const float w = slicedSize.x > 0 ? slicedSize.x : static_cast<float>(sprite.width);
    const float h = slicedSize.y > 0 ? slicedSize.y : static_cast<float>(sprite.height);
    const float x0 = -sprite.pivot.x * w, y0 = -sprite.pivot.y * h;
    return {x0, y0, x0 + w, y0 + h};
}

namespace {

// One rectangle of the texture (src, pixels, y down) onto the texel box [u0, u1] x [v0, v1] of an
// orthogonal placement (rotation, scale, mirroring; no skew). SDL rotates about a centre point; the
// pivot (texel 0, 0) is that point, so the box may lie anywhere around it.
bool CopyPatch(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src, float u0, float v0, float u1, float v1,
               const SpritePlacement& p, float lenX, float lenY, bool mirrored) {
    const float w = (u1 - u0) * lenX, h = (v1 - v0) * lenY;
    if (w <= 0 || h <= 0) return true;
    if (std::fabs(p.axisX.y) < kAxisEps && std::fabs(p.axisY.x) < kAxisEps) {
        // Upright (possibly mirrored): edges on whole pixels, so neighbours (tiles, slices) meet
        // without gaps or overlaps.
        const Vector2 a = p.Map(u0, v1), b = p.Map(u1, v0);
        const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
        const float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
        if (x1 <= x0 || y1 <= y0) return true;
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        const int flip = (p.axisX.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.axisY.y > 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) return SDL_RenderCopyF(renderer, tex, &src, &dst) == 0;
        return SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
    }
    // Mirrored placements are drawn flipped horizontally along the reversed x axis.
    const Vector2 ux = mirrored ? -p.axisX : p.axisX;
    const double angle = std::atan2(ux.y, ux.x) * 180.0 / 3.14159265358979;
    const SDL_FPoint centre{mirrored ? u1 * lenX : -u0 * lenX, v1 * lenY};
    const SDL_FRect dst{p.origin.x - centre.x, p.origin.y - centre.y, w, h};
    return SDL_RenderCopyExF(renderer, tex, &src, &dst, angle, &centre, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0;
}

} // namespace

SpriteDrawStats& SpriteDrawCounters() {
    static SpriteDrawStats stats;
    return stats;
}

namespace {

// The software renderer (headless, screenshots) copies rectangles far faster than it fills triangles,
// and its copies are the pixels the picture tests know: there each sprite goes out as copies.
bool DrawByCopies(SDL_Renderer* renderer, SDL_Texture* tex, const SpritePlacement& p, const SDL_Color& c, bool sliced,
                  const float (&xs)[4], const float (&ys)[4], const int (&px)[4], const int (&py)[4], int ox, int oy,
                  float texW, float texH) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const float lenX = p.axisX.magnitude(), lenY = p.axisY.magnitude();
    if (lenX <= 0 || lenY <= 0) return false;
    const float dot = Vector2::Dot(p.axisX, p.axisY);
    const float cross = p.axisX.x * p.axisY.y - p.axisX.y * p.axisY.x;
    if (std::fabs(dot) <= 1e-3f * lenX * lenY) {
        // Rotated, scaled or mirrored without skew: copies, which every SDL renderer does exactly.
        // (Unmirrored on screen, with y down, means the cross product is negative.)
        const bool mirrored = cross > 0;
        bool ok = true;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (!sliced && (i != 0 || j != 0)) continue;
                const int i1 = sliced ? i + 1 : 3, j1 = sliced ? j + 1 : 3;
                const SDL_Rect src{px[i] + ox, py[j1] + oy, px[i1] - px[i], py[j] - py[j1]};
                if (src.w <= 0 || src.h <= 0) continue;
                ok = CopyPatch(renderer, tex, src, xs[i], ys[j], xs[i1], ys[j1], p, lenX, lenY, mirrored) && ok;
            }
        return ok;
    }

    // Skewed (a rotated parent with a non-uniform scale): triangles.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Vertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            v[j * 4 + i] = Vertex(p.Map(xs[i], ys[j]), c, static_cast<float>(px[i] + ox) / texW,
                                  static_cast<float>(py[j] + oy) / texH);
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
            idx[n++] = a; idx[n++] = b; idx[n++] = e;
            idx[n++] = a; idx[n++] = e; idx[n++] = d;
        }
    return SDL_RenderGeometry(renderer, tex, v, 16, idx, n) == 0;
}

} // namespace

bool DrawSprite(SDL_Renderer* renderer, const Sprite& sprite, const SpritePlacement& placementIn, const SpriteDrawOptions& o) {
    // The sprite's texels start at (ox, oy) of a texture texW x texH: its atlas page, or its own texture.
    SDL_Texture* tex = o.texture;
    int ox = 0, oy = 0;
    float texW = static_cast<float>(sprite.width), texH = static_cast<float>(sprite.height);
    if (!tex) {
        if (SpriteAtlas::Get().Place(sprite)) {
            tex = sprite.atlasTexture;
            ox = sprite.atlasX;
            oy = sprite.atlasY;
            texW = texH = static_cast<float>(sprite.atlasSize);
        } else {
            tex = sprite.Texture();
        }
    }
    if (!renderer || !tex || sprite.width <= 0 || sprite.height <= 0) return false;
    SpriteDrawStats& stats = SpriteDrawCounters();
    ++stats.draws;
    if (tex != stats.last) {
        ++stats.textureSwitches;
        stats.last = tex;
    }
    SpritePlacement p = placementIn;
    // Flipping mirrors about the pivot, which is the same as reversing that axis.
    if (o.flipX) p.axisX = -p.axisX;
    if (o.flipY) p.axisY = -p.axisY;

    const SDL_Color c{o.color.R8(), o.color.G8(), o.color.B8(), o.color.A8()};
    if (c.a == 0) return true;
    // A sliced size without borders simply stretches the sprite to it.
    const bool sliced = o.slicedSize.x > 0 || o.slicedSize.y > 0;
    const SpriteBox r = SpriteLocalBox(sprite, sliced ? o.slicedSize : Vector2{});
    const int W = sprite.width, H = sprite.height;

    // Nine-slice grid (a simple sprite is the single middle cell); borders shrink together when the
    // size is smaller than both.
    float L = 0, B = 0, R = 0, T = 0;
    if (sliced) {
        L = static_cast<float>(sprite.border[0]);
        B = static_cast<float>(sprite.border[1]);
        R = static_cast<float>(sprite.border[2]);
        T = static_cast<float>(sprite.border[3]);
    }
    const float tw = r.x1 - r.x0, th = r.y1 - r.y0;
    const float sx = (L + R) > tw && (L + R) > 0 ? tw / (L + R) : 1.f;
    const float sy = (B + T) > th && (B + T) > 0 ? th / (B + T) : 1.f;
    const float xs[4] = {r.x0, r.x0 + L * sx, r.x1 - R * sx, r.x1};
    const float ys[4] = {r.y0, r.y0 + B * sy, r.y1 - T * sy, r.y1};
    const int px[4] = {0, static_cast<int>(L), W - static_cast<int>(R), W};   // texture columns
    const int py[4] = {H, H - static_cast<int>(B), static_cast<int>(T), 0};   // texture rows, matching ys

    if (!SpriteBatch::Get().UsesGeometry(renderer))
        return DrawByCopies(renderer, tex, p, c, sliced, xs, ys, px, py, ox, oy, texW, texH);
    const float lenX = p.axisX.magnitude(), lenY = p.axisY.magnitude();
    if (lenX <= 0 || lenY <= 0) return false;
    // Upright (possibly mirrored): corners on whole pixels, so neighbours (tiles, slices) meet
    // without gaps or overlaps. Turned or skewed placements keep their exact corners.
    const bool upright = std::fabs(p.axisX.y) < kAxisEps && std::fabs(p.axisY.x) < kAxisEps;
    // The grid of corners: 4 x 4 for a nine-slice, the outer 2 x 2 for a simple sprite.
    const int n = sliced ? 4 : 2;
    SDL_Vertex v[16];
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int gi = sliced ? i : i * 3, gj = sliced ? j : j * 3;
            Vector2 q = p.Map(xs[gi], ys[gj]);
            if (upright) q = {std::round(q.x), std::round(q.y)};
            v[j * n + i] = Vertex(q, c, static_cast<float>(px[gi] + ox) / texW, static_cast<float>(py[gj] + oy) / texH);
        }
    int idx[54];
    int m = 0;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const int gi = sliced ? i : 0, gj = sliced ? j : 0, gi1 = sliced ? i + 1 : 3, gj1 = sliced ? j + 1 : 3;
            // Empty cells (no border on that side, or a size rounded to nothing) draw nothing.
            if (px[gi1] <= px[gi] || py[gj] <= py[gj1]) continue;
            const int a = j * n + i, b = a + 1, d = a + n, e = d + 1;
            if (upright && (v[a].position.x == v[b].position.x || v[a].position.y == v[d].position.y)) continue;
            idx[m++] = a; idx[m++] = b; idx[m++] = e;
            idx[m++] = a; idx[m++] = e; idx[m++] = d;
        }
    // A quarter turn puts the corners on a screen-aligned rectangle; SDL's software renderer takes
    // such a quad for a plain copy and loses the turn. A thousandth of a pixel keeps it triangles.
    if (!upright && std::fabs(p.axisX.x) < kAxisEps && std::fabs(p.axisY.y) < kAxisEps) v[0].position.x += 1e-3f;
    if (m > 0) SpriteBatch::Get().Add(renderer, tex, v, n * n, idx, m);
    return true;
}

} // namespace ef
