#include "engine/render/SpriteBatch.h"

namespace ef {

SpriteBatch& SpriteBatch::Get() {
    static SpriteBatch batch;
    return batch;
}

void SpriteBatch::Begin(SDL_Renderer* renderer) {
    Flush();
    renderer_ = renderer;
    open_ = true;
}

void SpriteBatch::End() {
    Flush();
    open_ = false;
}

void SpriteBatch::Add(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                      const int* indices, int indexCount) {
    if (!renderer || count <= 0 || indexCount <= 0) return;
    if (!indices_.empty() && (texture != texture_ || renderer != renderer_)) Flush();
    renderer_ = renderer;
    texture_ = texture;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    // Outside a camera's pass, or where sprites go out as copies, nothing waits: the order of
    // draws is the order of calls.
    if (!open_ || !UsesGeometry(renderer)) Flush();
}

bool SpriteBatch::UsesGeometry(SDL_Renderer* renderer) {
    if (mode_ != Mode::Auto) return mode_ == Mode::Geometry;
    if (renderer != probed_) {
        probed_ = renderer;
        SDL_RendererInfo info{};
        probedSoftware_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    return !probedSoftware_;
}

void SpriteBatch::Flush() {
    if (indices_.empty() || !renderer_) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    // Vertex colours carry the tint; a texture's own colour mod would multiply it again.
    if (texture_) {
        SDL_SetTextureColorMod(texture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture_, 255);
    }
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

} // namespace ef
