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

SpriteDrawStats& SpriteDrawCounters() {
    static SpriteDrawStats stats;
    return stats;
}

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
