#pragma once
// The top of a widget tree: finds objects in it and converts between its coordinates (drawing and
// the drawing order are engine/ui/UIRenderer's). The layout is designed for a 720 x 1280 portrait
// screen; the root scales it to fit inside the real screen (the whole design stays visible, the
// longer side gets extra room) and centres it.
//
// Coordinate systems:
//   design  - the root's local units: design pixels, origin at the screen centre, y up. The design
//             rectangle is (-360, -640) .. (360, 640); on screens of another shape the visible area
//             is larger in one direction (visibleSize()).
//   screen  - drawable pixels, origin bottom-left (as Input reports them).
//   world   - where the UI objects are placed: the root's transform is scaled so that the screen's
//             height spans two world units (-1 .. 1) around the root's position, the UI camera's view.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

class GameObject;
class UIWidget;
class UIPanel;
class UICamera;

// Where a widget lies in the root's design units: design = origin + axisX * x + axisY * y for a
// widget-local point (x, y).
struct UIPlacement {
    Vector2 origin, axisX, axisY;
};

class UIRoot : public Behaviour {
public:
    static constexpr float kDesignWidth = 720;
    static constexpr float kDesignHeight = 1280;

    ~UIRoot() override;

    // The first enabled root (the game has one); null when none.
    static UIRoot* Get();
    static const std::vector<UIRoot*>& All();

    // Screen pixels per design pixel for the current screen (fit inside).
    static float PixelScale();
    static float PixelScaleFor(int screenWidth, int screenHeight);
    // The visible area in design units (at least 720 x 1280).
    static Vector2 VisibleSize();
    // The visible area as a rectangle in design units (x, y = bottom-left).
    static Rect VisibleRect();
    // The 720 x 1280 design rectangle in design units.
    static Rect DesignRect() { return {-kDesignWidth * 0.5f, -kDesignHeight * 0.5f, kDesignWidth, kDesignHeight}; }

    static Vector2 ScreenToDesign(Vector2 screen);
    static Vector2 DesignToScreen(Vector2 design);
    Vector3 DesignToWorld(Vector2 design) const;
    Vector2 WorldToDesign(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const { return DesignToWorld(ScreenToDesign(screen)); }
    Vector2 WorldToScreen(Vector3 world) const { return DesignToScreen(WorldToDesign(world)); }

    // The topmost widget with a hit area at a design point (panel depth, then widget depth), or null.
    UIWidget* WidgetAt(Vector2 design);
    // The placement of a widget under this root (its scale and rotation included).
    UIPlacement PlacementOf(const UIWidget& w) const;
    // The topmost hit widget across every root at a screen point.
    static UIWidget* HitTestScreen(Vector2 screen);
    // True when a widget with a hit area covers this screen point (e.g. to keep touches off the field).
    static bool IsOverUI(Vector2 screen) { return HitTestScreen(screen) != nullptr; }

    // An object below the root by path ("LobbyPage/BtnStart"). Each name also matches a copy's
    // "(Clone)" name, and a name not found among the children is looked for deeper down, so screens
    // can be named without their inner layout objects.
    GameObject* Find(std::string_view path) const;
    UIWidget* FindWidget(std::string_view path) const;
    // Any root, in order.
    static GameObject* FindAny(std::string_view path);

    // Keeps the root's scale in step with the screen (called each frame by the UI module).
    void UpdateScale();
    UICamera* camera() const;

    // Design point -> widget-local point for a widget under this root.
    Vector2 DesignToLocal(const UIWidget* w, Vector2 design) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float appliedScale_ = 0;
};

} // namespace ef
