#pragma once
// World sprites share a few large textures: each sprite's pixels are copied into an atlas page when
// it is loaded (or when a renderer first exists), and the sprite keeps its page and rectangle. Draws
// of the field's many sprites then mostly use one texture, so the renderer can batch them.
// Pages are filled shelf by shelf; each sprite sits in a 2-pixel frame of its own edge pixels, so
// filtered drawing never picks up a neighbour. Sprites too large for a page keep their own texture.
// Widgets keep drawing from the sprite's own texture.
#include <vector>

struct SDL_Texture;

namespace ef {

struct Sprite;

class SpriteAtlas {
public:
    static constexpr int PAGE_SIZE = 2048;
    static constexpr int PADDING = 2;

    static SpriteAtlas& Get();

    // Puts the sprite on a page (once); false when it cannot be (no renderer, too large).
    bool Place(const Sprite& sprite);
    // Frees the pages (the renderer is going away); sprites are placed again on their next use.
    void Release();
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Off: sprites are drawn from their own textures (for comparison in benchmarks).
    void set_enabled(bool on) { enabled_ = on; }

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    bool Fit(Page& page, int w, int h, int& x, int& y);

    std::vector<Page> pages_;
    std::vector<const Sprite*> placed_;
    bool enabled_ = true;
};

} // namespace ef
