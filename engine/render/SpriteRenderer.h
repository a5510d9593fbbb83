#pragma once
// Draws one sprite at its object's transform: tinted, flipped about the pivot, optionally
// nine-sliced to a size, with a small property block (the ghost blend, a colour).
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace ef {

struct Sprite;

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};       // world units, for Sliced

    // Copies the block in (like the engines we know: get, change, set back).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = properties_; }
    const MaterialPropertyBlock& propertyBlock() const { return properties_; }
    // The "_GhostBlend" strength in use (0 = none).
    float ghostBlend() const { return ghostBlend_; }

    // Local texel size of what is drawn; world bounds of the last culling.
    bool GetWorldBounds(WorldBounds& out) override;
    void Render(const RenderView& view) override;
    const void* textureKey() const override;

private:
    MaterialPropertyBlock properties_;
    float ghostBlend_ = 0;
    Color tint_ = Color::white();
};

} // namespace ef
