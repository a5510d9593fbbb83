/*
 * Copies sprite pixels into shared pages and records in each sprite where its copy lies. Place can
 * be called before every draw: a placed sprite returns at once, others get a slot from Fit on an
 * existing page or a new one. Sprites are remembered by raw pointer until Release, so that must
 * run before they are freed.
 */
#include "engine/render/SpriteAtlas.h"

#include <cstring>

#include <SDL.h>

#include "engine/platform/Engine.h"
#include "engine/render/Sprite.h"

namespace ef {

SpriteAtlas& SpriteAtlas::Get() {
    static SpriteAtlas atlas;
    return atlas;
}

bool SpriteAtlas::Fit(Page& page, int w, int h, int& x, int& y) {
    // A block 104 wide with cursorX at 2000 would end at 2104, past 2048, so it opens a new shelf
    // below the tallest block of the current one.
    if (page.cursorX + w > PAGE_SIZE) {
        // Next shelf.
        page.shelfY += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    if (page.shelfY + h > PAGE_SIZE || w > PAGE_SIZE) return false;
    x = page.cursorX;
    y = page.shelfY;
    page.cursorX += w;
    if (h > page.shelfHeight) page.shelfHeight = h;
    return true;
}

bool SpriteAtlas::Place(const Sprite& s) {
    if (s.atlasTexture) return true;
    if (!enabled_) return false;
    SDL_Renderer* renderer = Engine::Get().renderer();
    if (!renderer || !s.surface || s.width <= 0 || s.height <= 0) return false;
    const int w = s.width + 2 * PADDING, h = s.height + 2 * PADDING;
    // The frame adds 4 to each side length, so 1020 x 1020 is the largest sprite accepted. The
    // bound also ensures that an empty page has room for the block.
    if (w > PAGE_SIZE / 2 || h > PAGE_SIZE / 2) return false;  // large art keeps its own texture

    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& p : pages_)
        if (Fit(p, w, h, x, y)) { page = &p; break; }
    if (!page) {
        Page fresh;
        fresh.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, PAGE_SIZE, PAGE_SIZE);
        if (!fresh.texture) return false;
        SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
        // A new page starts fully transparent.
        std::vector<Uint32> clear(static_cast<std::size_t>(PAGE_SIZE) * PAGE_SIZE, 0u);
        SDL_UpdateTexture(fresh.texture, nullptr, clear.data(), PAGE_SIZE * 4);
        pages_.push_back(fresh);
        page = &pages_.back();
        if (!Fit(*page, w, h, x, y)) return false;
    }

    // The sprite in a frame of its own edge pixels.
    SDL_Surface* src = s.surface;
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
    SDL_LockSurface(src);
    auto at = [&](int px, int py) {
        // Clamping repeats the edge pixels into the frame: for a width of 100, -2 reads column 0
        // and 101 reads column 99.
        px = px < 0 ? 0 : (px >= s.width ? s.width - 1 : px);
        py = py < 0 ? 0 : (py >= s.height ? s.height - 1 : py);
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + py * src->pitch)[px];
    };
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) pixels[static_cast<std::size_t>(py) * w + px] = at(px - PADDING, py - PADDING);
    SDL_UnlockSurface(src);
    const SDL_Rect dst{x, y, w, h};
    if (SDL_UpdateTexture(page->texture, &dst, pixels.data(), w * 4) != 0) return false;

    s.atlasTexture = page->texture;
    // Skips the frame, so the stored position is the sprite's own first texel.
    s.atlasX = x + PADDING;
    s.atlasY = y + PADDING;
    s.atlasSize = PAGE_SIZE;
    placed_.push_back(&s);
    return true;
}

void SpriteAtlas::Release() {
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    pages_.clear();
    for (const Sprite* s : placed_) {
        // A null atlasTexture is what lets Place put the sprite on a page again.
        s->atlasTexture = nullptr;
        s->atlasX = s->atlasY = 0;
    }
    placed_.clear();
}

} // namespace ef
