#pragma once
// The base of everything the UI pass draws: a rectangle with a size, pivot, drawing depth, colour
// and alpha. Sizes and positions are in design pixels of the 720 x 1280 portrait layout (y up);
// the UI root scales the whole tree onto the screen. Alpha multiplies down the tree: a widget or
// panel at half alpha draws everything below it at half alpha too.
#include <cstdint>

#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

struct SDL_Renderer;

namespace ef {

class UIPanel;
class UIRoot;

// How one widget maps onto the screen while it is drawn. Widget-local units (design pixels, y up)
// to screen pixels (origin top-left, y down): screen = origin + axisX * x + axisY * y.
struct UIDrawContext {
    SDL_Renderer* renderer = nullptr;
    float pixelScale = 1;   // screen pixels per design pixel
    Vector2 origin;
    Vector2 axisX{1, 0};
    Vector2 axisY{0, -1};
    float alpha = 1;        // final alpha (own alpha times every parent's)

    Vector2 Map(float x, float y) const { return origin + axisX * x + axisY * y; }
    // No rotation or mirroring: rectangles stay rectangles (fast copies can be used).
    bool Upright() const;
    // Screen pixels per local unit along x and y (scale included).
    float ScaleX() const { return axisX.magnitude(); }
    float ScaleY() const { return axisY.magnitude(); }
};

class UIWidget : public Behaviour {
public:
    float width = 100, height = 100;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left corner
    int depth = 0;              // drawing order inside the widget's panel (higher is in front)
    Color color = Color::white();
    // A hit area without an input component of its own: input stops here (full-screen blockers).
    bool collider = false;

    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }
    void SetDimensions(float w, float h) { width = w; height = h; }

    // The rectangle in local units (x, y = bottom-left corner).
    Rect localRect() const { return {-pivot.x * width, -pivot.y * height, width, height}; }
    Vector3 localCenter() const { return {(0.5f - pivot.x) * width, (0.5f - pivot.y) * height, 0}; }
    Vector3 worldCenter() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

    // True when presses stop at this widget: it has `collider` or an input component on its object.
    bool IsHitTarget() const;
    // True when the point (widget-local units) is inside the rectangle.
    bool ContainsLocal(Vector2 p) const { return localRect().Contains(p); }

    // Own alpha times the alpha of every widget and panel above it.
    float finalAlpha() const;
    // The nearest panel at or above this widget (null: the root draws it at depth 0).
    UIPanel* panel() const;
    UIRoot* root() const;

    // Called by the UI pass with the widget's placement; the base draws nothing (an empty hit area).
    virtual void Draw(const UIDrawContext& ctx) {}
    // The size the widget's content needs (labels that resize themselves); the base answers its size.
    virtual Vector2 ContentSize() { return {width, height}; }

    bool alphaFromTemplate_ = false; // template reading: "alpha" given apart from "color"
};

} // namespace ef
