#pragma once
// World sprites go out in batches: while a camera draws, each sprite's quads are appended to one
// vertex and index list, and the list is sent in a single SDL_RenderGeometry call when the texture
// changes or the camera is done. One atlas page then costs one call however many sprites use it.
// The buffers are kept from frame to frame, so a warm frame allocates nothing.
// SDL's software renderer (headless, screenshots) fills triangles far slower than it copies
// rectangles, so there sprites go out as copies, one call each, as they always did; the mode can be
// forced either way (tests draw the same picture both ways).
#include <vector>

#include <SDL.h>

namespace ef {

class SpriteBatch {
public:
    static SpriteBatch& Get();

    // Opens the batch on `renderer`; quads added until End() are held and sent together.
    void Begin(SDL_Renderer* renderer);
    // Sends what is held and closes the batch (later quads are sent one call each).
    void End();
    bool isOpen() const { return open_; }

    // Appends `count` vertices and the triangles `indices` (into those vertices) drawn with
    // `texture` (null: untextured). A texture other than the held one sends the held quads first.
    void Add(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
             int indexCount);
    // Sends the held quads now (before anything else draws on the renderer).
    void Flush();

    enum class Mode { Auto, Geometry, Copies };
    // Auto: geometry on accelerated renderers, copies on the software one.
    void set_mode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // Whether sprites drawn on `renderer` go out as batched geometry (else as copies, one call each).
    bool UsesGeometry(SDL_Renderer* renderer);

    // Geometry calls sent since the last ResetCounters (the render system resets them each frame).
    int geometryCalls() const { return calls_; }
    void ResetCounters() { calls_ = 0; }

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool open_ = false;
    Mode mode_ = Mode::Auto;
    SDL_Renderer* probed_ = nullptr; // the renderer whose kind was last looked up
    bool probedSoftware_ = false;
    int calls_ = 0;
};

} // namespace ef
