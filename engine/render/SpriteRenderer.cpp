/*
 * Turns an object's transform and sprite into screen draws and culling bounds. Template values
 * land in the public fields, except the property block, which goes through SetPropertyBlock so
 * that the two values used in drawing are cached for Render. GetWorldBounds and Render use the
 * same texel axes from the transform, one keeping them in world space and the other taking them on
 * to pixels, so a change to one must be matched in the other.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDraw.h"

namespace ef {
namespace {

Register<SpriteRenderer> reg("SpriteRenderer", [](auto& r) {
    r.template Base<Renderer>();
    r.Field("sprite", &SpriteRenderer::sprite);
    r.Field("color", &SpriteRenderer::color);
    r.Field("flipX", &SpriteRenderer::flipX);
    r.Field("flipY", &SpriteRenderer::flipY);
    r.Field("size", &SpriteRenderer::size);
    r.Setter("drawMode", [](SpriteRenderer& s, const Json& j, FieldContext& ctx) {
        const std::string v = j.is_string() ? j.get<std::string>() : "";
        if (v == "Simple") s.drawMode = SpriteDrawMode::Simple;
        else if (v == "Sliced") s.drawMode = SpriteDrawMode::Sliced;
        else ctx.Error("\"drawMode\" is \"Simple\" or \"Sliced\"");
    });
    // "properties": {"_GhostBlend": 0.5, "_Color": [1, 0.5, 0.5, 1]}
    r.Setter("properties", [](SpriteRenderer& s, const Json& j, FieldContext& ctx) {
        if (!j.is_object()) { ctx.Error("\"properties\" must be an object of name: value"); return; }
        // Starts empty, so the values read here replace the whole earlier block. A bad entry is
        // reported and skipped while the rest still apply.
        MaterialPropertyBlock block;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_number()) block.SetFloat(it.key(), it.value().get<float>());
            else if (it.value().is_array() || it.value().is_string()) block.SetColor(it.key(), it.value().get<Color>());
            else ctx.Error("property '" + it.key() + "' must be a number or a colour");
        }
        // Goes through the setter because writing properties_ alone would leave the cached ghost
        // strength and tint stale.
        s.SetPropertyBlock(block);
    });
});

// The placement of a sprite at a transform: texel axes through the object's world matrix.
SpritePlacement Place(const Transform& t, const Sprite& s, const RenderView& view) {
    // One texel in world units: 0.01 at 100 pixels per unit. The division needs a non-zero
    // pixelsPerUnit.
    const float inv = 1.f / s.pixelsPerUnit;
    const Vector3 o = t.position();
    const Vector3 ex = t.TransformVector({inv, 0, 0});
    const Vector3 ey = t.TransformVector({0, inv, 0});
    return {view.WorldToPixel({o.x, o.y}), view.WorldVectorToPixel({ex.x, ex.y}), view.WorldVectorToPixel({ey.x, ey.y})};
}

} // namespace

void SpriteRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    properties_ = block;
    // A block without these names gives the neutral values: no ghost and a white tint. A strength
    // of 1.5 is held as 1.
    ghostBlend_ = Mathf::Clamp01(block.GetFloat("_GhostBlend", 0));
    tint_ = block.GetColor("_Color", Color::white());
}

bool SpriteRenderer::GetWorldBounds(WorldBounds& out) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return false;
    const Transform& t = *transform();
    const float inv = 1.f / sprite->pixelsPerUnit;
    // size is in world units and the box in texels: 2 x 1 at 100 pixels per unit asks for 200 x
    // 100.
    const SpriteBox box = drawMode == SpriteDrawMode::Sliced
                              ? SpriteLocalBox(*sprite, size * sprite->pixelsPerUnit)
                              : SpriteLocalBox(*sprite);
    const Vector3 o = t.position();
    const Vector3 ex = t.TransformVector({inv, 0, 0});
    const Vector3 ey = t.TransformVector({0, inv, 0});
    const Vector2 O{o.x, o.y}, X{ex.x, ex.y}, Y{ey.x, ey.y};
    // Flips mirror about the pivot; taking both signs keeps the box correct either way.
    const float xa = flipX ? -box.x1 : box.x0, xb = flipX ? -box.x0 : box.x1;
    // A box from -10 to 30 flips to -30 to 10: both ends change sign and trade places.
    const float ya = flipY ? -box.y1 : box.y0, yb = flipY ? -box.y0 : box.y1;
    // All four corners count, since rotation can put an extreme at any of them.
    out = WorldBounds::At(O + X * xa + Y * ya);
    out.Add(O + X * xb + Y * ya);
    out.Add(O + X * xb + Y * yb);
    out.Add(O + X * xa + Y * yb);
    return true;
}

const void* SpriteRenderer::textureKey() const {
    if (!sprite) return nullptr;
    // Sprites on one atlas page share a key; a sprite without a page is keyed by its own address.
    return sprite->atlasTexture ? static_cast<const void*>(sprite->atlasTexture) : static_cast<const void*>(sprite);
}

void SpriteRenderer::Render(const RenderView& view) {
    if (!sprite) return;
    SpriteDrawOptions opt;
    opt.color = {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    opt.flipX = flipX;
    opt.flipY = flipY;
    if (drawMode == SpriteDrawMode::Sliced) opt.slicedSize = size * sprite->pixelsPerUnit;
    const SpritePlacement p = Place(*transform(), *sprite, view);
    DrawSprite(view.renderer, *sprite, p, opt);
    if (ghostBlend_ > 0) {
        // The white shape over the sprite turns it toward white by the blend strength.
        opt.texture = sprite->Silhouette();
        // The sprite's alpha carries over: at alpha 0.8 and blend 0.5 the white shape is drawn at
        // 0.4, so it fades along with the sprite.
        opt.color = {1, 1, 1, opt.color.a * ghostBlend_};
        if (opt.texture) DrawSprite(view.renderer, *sprite, p, opt);
    }
}

} // namespace ef
