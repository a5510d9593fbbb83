#pragma once
// A clickable widget. Needs a widget on its object for its hit area (an empty UIWidget will do).
// A click calls `onClick` in order; while hovered or pressed the tint target's colour moves to the
// hover or pressed colour (alpha is left alone, so fades still work). Clearing the tint target
// keeps the look unchanged. A disabled button (isEnabled false) still stops presses but does nothing.
//
// Template: {"type": "UIButton", "onClick": [{"target": ".", "method": "OnClickStart"}],
//            "hover": "#FFF0D0", "pressed": "#C8B8A0", "disabledColor": "#808080",
//            "tweenTarget": "Background", "clickSound": "TouchSound"}
#include <string>
#include <vector>

#include "engine/ui/UIEvent.h"
#include "engine/ui/UIInteractive.h"

namespace ef {

class UIWidget;

class UIButton : public UIInteractive {
public:
    std::vector<EventDelegate> onClick;
    Color hover{0.88f, 0.88f, 0.88f, 1};    // multiplies the target's normal colour
    Color pressed{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    float duration = 0.1f;                  // seconds to reach a state's colour (real time)
    std::string clickSound;                 // played on click ("" = none)

    // The button being clicked while its handlers run (null otherwise).
    static UIButton* current;

    bool isEnabled() const { return isEnabled_; }
    void set_isEnabled(bool value);
    // The object whose widget is tinted; null: no tint.
    GameObject* tweenTarget() const { return tweenTarget_.get(); }
    void set_tweenTarget(GameObject* target);
    void ClearTweenTarget() { set_tweenTarget(nullptr); }
    // The target's colour when idle (taken from it when the target is set).
    Color defaultColor() const { return defaultColor_; }
    void set_defaultColor(Color c);

    void OnHover(bool over) override;
    void OnPress(bool down, Vector2 designPoint) override;
    void OnClick() override;

    // Template reading: the tint target was given (null included).
    bool tweenTargetSet_ = false;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Normal, Hover, Pressed, Disabled };
    void SetState(State s, bool instant);
    Color StateColor(State s) const;
    UIWidget* TargetWidget() const;

    Handle<GameObject> tweenTarget_;
    Color defaultColor_ = Color::white();
    bool defaultKnown_ = false;
    bool isEnabled_ = true;
    bool hovered_ = false, pressedNow_ = false;
    State state_ = State::Normal;
    Color from_, to_;
    float t_ = 1;
};

} // namespace ef
