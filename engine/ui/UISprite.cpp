/*
 * Draws a named sprite into the widget's rectangle. set_spriteName fetches the sprite from the
 * cache, and Draw picks one of four paths: nine-slice, whole image, a side-filled part, or a
 * radial fan. FilledPart and RadialFan work out the visible shape in local units, where y points
 * up, while image coordinates run from the top down, so vertical values are flipped between the
 * two. Without a sprite or its texture nothing is drawn.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UITypes.h"

namespace ef {

void UISprite::set_spriteName(std::string_view name) {
    // An unchanged name is skipped only if its sprite was found, so setting a missing name again
    // retries the lookup.
    if (name == spriteName_ && (sprite_ || name.empty())) return;
    spriteName_ = std::string(name);
    sprite_ = spriteName_.empty() ? nullptr : SpriteCache::Get(spriteName_);
    if (pixelPerfect) MakePixelPerfect();
}

Vector2 UISprite::spriteSize() const {
    if (!sprite_) return {};
    // A 64 texel wide sprite at 50 pixelsPerUnit gives k = 2 and a width of 128.
    const float k = 100.f / sprite_->pixelsPerUnit;
    return {sprite_->width * k, sprite_->height * k};
}

void UISprite::MakePixelPerfect() {
    const Vector2 s = spriteSize();
    // With no sprite the size is 0 and the widget keeps its current dimensions.
    if (s.x > 0 && s.y > 0) SetDimensions(s.x, s.y);
}

// Cuts the rectangle and the image share by the same fraction, so the image is cropped and not
// squeezed. For a rectangle from 0 to 200 filled 0.25 from the right, local.x is 150 with width
// 50, and uv.x is 0.75 with width 0.25.
bool UISprite::FilledPart(Rect& local, Rect& uv) const {
    const float f = std::clamp(fillAmount, 0.f, 1.f);
    if (f <= 0) return false;
    const Rect r = localRect();
    local = r;
    uv = {0, 0, 1, 1};
    if (fillDirection == UIFillDirection::Horizontal) {
        // `invert` swaps the side, so Right with invert fills from the left again. Auto counts as
        // Left here, and as Bottom in the vertical case.
        const bool fromRight = invert != (fillOrigin == UIFillOrigin::Right);
        local.width = r.width * f;
        uv.width = f;
        if (fromRight) {
            local.x = r.x + r.width - local.width;
            uv.x = 1 - f;
        }
    } else if (fillDirection == UIFillDirection::Vertical) {
        const bool fromTop = invert != (fillOrigin == UIFillOrigin::Top);
        local.height = r.height * f;
        uv.height = f;
        // Local y starts at the bottom but uv.y at the top, so each side needs just one of the two
        // moved. Filling 0.25 from the bottom shows the last quarter of the image, uv.y 0.75.
        if (fromTop) local.y = r.y + r.height - local.height;
        else uv.y = 1 - f;
    }
    return true;
}

// Builds the outline as the centre, the point where the sweep starts, the rectangle corners it
// passes, and the point where it ends. That is at most seven points, which the minimum of 8
// covers.
int UISprite::RadialFan(Vector2* out, int maxPoints) const {
    const float f = std::clamp(fillAmount, 0.f, 1.f);
    if (f <= 0 || maxPoints < 8) return 0;
    const Rect r = localRect();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    Vector2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    float range = 360, start = 90; // degrees, counter-clockwise from +x
    UIFillOrigin o = fillOrigin;
    if (fillDirection == UIFillDirection::Radial360) {
        if (o == UIFillOrigin::Auto) o = UIFillOrigin::Top;
        start = o == UIFillOrigin::Right ? 0 : o == UIFillOrigin::Bottom ? 270 : o == UIFillOrigin::Left ? 180 : 90;
    } else if (fillDirection == UIFillDirection::Radial180) {
        range = 180;
        if (o == UIFillOrigin::Auto) o = UIFillOrigin::Bottom;
        // The centre sits on the origin side; `start` is where a clockwise sweep begins.
        if (o == UIFillOrigin::Top) { c = {c.x, y1}; start = 360; }
        else if (o == UIFillOrigin::Left) { c = {x0, c.y}; start = 90; }
        else if (o == UIFillOrigin::Right) { c = {x1, c.y}; start = 270; }
        else { c = {c.x, y0}; start = 180; }
    } else {
        range = 90;
        if (o == UIFillOrigin::Auto) o = UIFillOrigin::BottomLeft;
        if (o == UIFillOrigin::TopLeft) { c = {x0, y1}; start = 0; }
        else if (o == UIFillOrigin::TopRight) { c = {x1, y1}; start = 270; }
        else if (o == UIFillOrigin::BottomRight) { c = {x1, y0}; start = 180; }
        else { c = {x0, y0}; start = 90; }
    }
    // Clockwise by default; inverted sweeps anticlockwise from the other end of the range.
    float dir = -1;
    // A Radial90 fill from BottomLeft runs clockwise from 90 down to 0 degrees; inverted, it
    // starts at 0 and runs up to 90. A full circle begins and ends at the same angle, so its start
    // stays.
    if (invert) {
        dir = 1;
        if (range < 360) start -= range;
    }
    const float sweep = range * f;
    // Follows a ray from the centre to the nearest rectangle edge. The small thresholds matter
    // when the centre lies on an edge or corner: the cosine of 90 degrees comes out as a tiny
    // nonzero number, and using it would give t = 0 and collapse the point onto the centre.
    auto boundary = [&](float deg) {
        const float a = deg * Mathf::Deg2Rad, cx = std::cos(a), cy = std::sin(a);
        float t = 1e30f;
        if (cx > 1e-6f) t = std::min(t, (x1 - c.x) / cx);
        if (cx < -1e-6f) t = std::min(t, (x0 - c.x) / cx);
        if (cy > 1e-6f) t = std::min(t, (y1 - c.y) / cy);
        if (cy < -1e-6f) t = std::min(t, (y0 - c.y) / cy);
        if (t > 1e29f) t = 0;
        return Vector2{c.x + cx * t, c.y + cy * t};
    };
    int n = 0;
    out[n++] = c;
    out[n++] = boundary(start);
    // Rectangle corners inside the sweep, in sweep order.
    struct Corner { float rel; Vector2 p; } corners[4];
    int nc = 0;
    for (Vector2 p : {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}}) {
        const Vector2 d = p - c;
        // For Radial90 one corner is the centre itself and has no direction from it.
        if (d.sqrMagnitude() < 1e-8f) continue;
        // The corner's angle from the start, measured along the sweep. In a square filled 0.25
        // clockwise from the top, the top right corner is at 45 and lies inside the 90 degree
        // sweep, while the top left is at 315 and is dropped.
        float rel = std::fmod((Mathf::Atan2Deg(d.y, d.x) - start) * dir, 360.f);
        if (rel < 0) rel += 360;
        // The margins leave out corners that coincide with the start or end point, which are added
        // separately.
        if (rel > 1e-3f && rel < sweep - 1e-3f) corners[nc++] = {rel, p};
    }
    // The fan needs its points in sweep order, or its triangles would overlap.
    for (int i = 1; i < nc; ++i) // at most four: a plain insertion sort
        for (int j = i; j > 0 && corners[j].rel < corners[j - 1].rel; --j) std::swap(corners[j], corners[j - 1]);
    for (int i = 0; i < nc; ++i) out[n++] = corners[i].p;
    out[n++] = boundary(start + dir * sweep);
    return n;
}

void UISprite::Draw(const UIDrawContext& ctx) {
    if (!sprite_) return;
    SDL_Texture* tex = sprite_->Texture();
    if (!tex) return;
    const float W = static_cast<float>(sprite_->width), H = static_cast<float>(sprite_->height);
    const Rect r = localRect();
    const Color c = {color.r, color.g, color.b, 1};
    if (type == UISpriteType::Sliced && sprite_->hasBorder()) {
        // The border is needed twice: in texels to cut the image (tb) and in local units to place
        // the pieces (lb).
        const float k = 100.f / sprite_->pixelsPerUnit;
        const float tb[4] = {static_cast<float>(sprite_->border[0]), static_cast<float>(sprite_->border[1]),
                             static_cast<float>(sprite_->border[2]), static_cast<float>(sprite_->border[3])};
        const float lb[4] = {tb[0] * k, tb[1] * k, tb[2] * k, tb[3] * k};
        // A sliced bar may be filled from one side: the nine-slice is cut, not squeezed.
        Rect part, uv;
        // The default direction is Radial360, so a sliced sprite ignores fillAmount until a side
        // direction is set.
        const bool sideFill = fillAmount < 1 && (fillDirection == UIFillDirection::Horizontal || fillDirection == UIFillDirection::Vertical);
        if (sideFill && !FilledPart(part, uv)) return;
        UIDrawNineSlice(ctx, tex, sprite_->width, sprite_->height, tb, lb, r, c, fillCenter, sideFill ? &part : nullptr);
        return;
    }
    if (type != UISpriteType::Filled || fillAmount >= 1) {
        UIDrawImage(ctx, tex, {0, 0, W, H}, r, c, flipX, flipY);
        return;
    }
    if (fillDirection == UIFillDirection::Horizontal || fillDirection == UIFillDirection::Vertical) {
        Rect part, uv;
        if (!FilledPart(part, uv)) return;
        // The image share is mirrored along with the picture: the left quarter of a flipped image
        // comes from uv.x 0.75, not 0.
        if (flipX) uv.x = 1 - uv.x - uv.width;
        if (flipY) uv.y = 1 - uv.y - uv.height;
        UIDrawImage(ctx, tex, {uv.x * W, uv.y * H, uv.width * W, uv.height * H}, part, c, flipX, flipY);
        return;
    }
    Vector2 pts[12], uvs[12];
    const int n = RadialFan(pts, 12);
    if (n < 3) return;
    for (int i = 0; i < n; ++i) {
        // Each point takes the texel it would have in the whole image, so the picture stays still
        // as the sweep grows. The top edge maps to v = 0.
        float u = (pts[i].x - r.x) / r.width, v = 1 - (pts[i].y - r.y) / r.height;
        if (flipX) u = 1 - u;
        if (flipY) v = 1 - v;
        uvs[i] = {u, v};
    }
    UIDrawFan(ctx, tex, pts, uvs, n, c);
}

namespace {
Register<UISprite> regSprite("UISprite", [](auto& r) {
    r.template Base<UIWidget>();
    // Shared by the keys "spriteName" and "sprite". Null or an empty name clears the sprite
    // without an error.
    auto name = [](UISprite& s, const Json& j, FieldContext& ctx) {
        const std::string n = j.is_null() ? std::string() : j.get<std::string>();
        s.set_spriteName(n);
        if (!n.empty() && !s.sprite()) ctx.Error("sprite '" + n + "' not found under assets/Sprites");
    };
    r.Setter("spriteName", name);
    r.Setter("sprite", name);
    r.Setter("spriteType", [](UISprite& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.type, {{"Simple", UISpriteType::Simple}, {"Sliced", UISpriteType::Sliced}, {"Filled", UISpriteType::Filled}}, ctx);
    });
    r.Setter("fillDirection", [](UISprite& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.fillDirection,
                     {{"Horizontal", UIFillDirection::Horizontal}, {"Vertical", UIFillDirection::Vertical},
                      {"Radial90", UIFillDirection::Radial90}, {"Radial180", UIFillDirection::Radial180},
                      {"Radial360", UIFillDirection::Radial360}},
                     ctx);
    });
    r.Setter("fillOrigin", [](UISprite& s, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, s.fillOrigin,
                     {{"Auto", UIFillOrigin::Auto}, {"Bottom", UIFillOrigin::Bottom}, {"Top", UIFillOrigin::Top},
                      {"Left", UIFillOrigin::Left}, {"Right", UIFillOrigin::Right}, {"BottomLeft", UIFillOrigin::BottomLeft},
                      {"TopLeft", UIFillOrigin::TopLeft}, {"TopRight", UIFillOrigin::TopRight},
                      {"BottomRight", UIFillOrigin::BottomRight}},
                     ctx);
    });
    r.Field("fillAmount", &UISprite::fillAmount);
    r.Field("invert", &UISprite::invert);
    r.Field("fillCenter", &UISprite::fillCenter);
    r.Field("flipX", &UISprite::flipX);
    r.Field("flipY", &UISprite::flipY);
    r.Setter("pixelPerfect", [](UISprite& s, const Json& j, FieldContext&) {
        s.pixelPerfect = j.get<bool>();
        // Resizes now if the sprite was read first; otherwise set_spriteName does it later, so the
        // order of the two keys does not matter.
        if (s.pixelPerfect) s.MakePixelPerfect();
    });
});
} // namespace

} // namespace ef
