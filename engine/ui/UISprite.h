#pragma once
// A sprite widget: an image by name (assets/Sprites/<name>) drawn into the widget rectangle, as a
// whole (Simple), as a nine-slice using the sprite's border (Sliced), or partly (Filled) - from one
// side (Horizontal, Vertical) or swept around a point (Radial90/180/360, e.g. cooldown overlays).
// A Sliced sprite with a Horizontal or Vertical fill direction is cut at its fill amount (bars with
// rounded ends keep their shape).
// Sprite texels map to design pixels at 100 texels per unit (a sprite's pixelsPerUnit scales it).
//
// Template: {"type": "UISprite", "spriteName": "UI/Panel", "spriteType": "Sliced", "width": 400,
//            "height": 300, "color": "#FFFFFF", "depth": 2}
//           {"type": "UISprite", "spriteName": "UI/White", "spriteType": "Filled",
//            "fillDirection": "Radial360", "fillAmount": 0.25, "fillOrigin": "Top", "invert": false}
#include <string>
#include <string_view>

#include "engine/ui/UIWidget.h"

namespace ef {

struct Sprite;

enum class UISpriteType { Simple, Sliced, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where a fill starts: a side (Horizontal, Vertical, Radial180, Radial360) or a corner (Radial90).
// Auto: Left, Bottom, BottomLeft, Bottom, Top for the directions above.
enum class UIFillOrigin { Auto, Bottom, Top, Left, Right, BottomLeft, TopLeft, TopRight, BottomRight };

class UISprite : public UIWidget {
public:
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Radial360;
    UIFillOrigin fillOrigin = UIFillOrigin::Auto;
    float fillAmount = 1;   // 0..1
    bool invert = false;    // sides: fill from the opposite side; radial: anticlockwise
    bool fillCenter = true; // sliced: draw the middle piece
    bool flipX = false, flipY = false;
    // Keep the widget at the sprite's own size whenever the sprite changes.
    bool pixelPerfect = false;

    const std::string& spriteName() const { return spriteName_; }
    // Looks the sprite up at once; an unknown name draws nothing (the sprite cache logs it once).
    void set_spriteName(std::string_view name);
    const Sprite* sprite() const { return sprite_; }
    // The sprite's size in design pixels (0 when none).
    Vector2 spriteSize() const;
    // Sets the widget to the sprite's own size.
    void MakePixelPerfect();

    // Filled sides: the visible part of the rectangle (local units) and its 0..1 share of the image
    // (x, y = left, top; width, height). False when nothing is visible.
    bool FilledPart(Rect& local, Rect& uv) const;
    // Radial fills: the visible region as a fan around points[0] (local units); 0 when nothing shows.
    int RadialFan(Vector2* points, int maxPoints) const;

    void Draw(const UIDrawContext& ctx) override;

private:
    std::string spriteName_;
    const Sprite* sprite_ = nullptr;
};

} // namespace ef
