#pragma once
// A 0..1 value shown by a foreground widget: a Filled sprite gets the value as its fill amount, any
// other widget is resized along the slider's direction (give it a pivot on the side it grows from).
// A thumb object, when set, moves along the bar. Pressing or dragging on the slider's own widget (or
// `backgroundWidget`) sets the value; bars that only show a value (health) need no input widget.
//
// Template: {"type": "UISlider", "value": 0.6, "foregroundWidget": "Fill", "thumb": "Thumb",
//            "fillDirection": "LeftToRight", "numberOfSteps": 0, "onChange": [...]}
#include <vector>

#include "engine/ui/UIEvent.h"
#include "engine/ui/UIInteractive.h"

namespace ef {

class UIWidget;

enum class UISliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UISlider : public UIInteractive {
public:
    UIWidget* foregroundWidget = nullptr;
    UIWidget* backgroundWidget = nullptr;
    GameObject* thumb = nullptr;
    UISliderDirection fillDirection = UISliderDirection::LeftToRight;
    int numberOfSteps = 0;   // 0 or 1: continuous
    bool interactive = true; // false: a display only (health bars), presses pass through
    std::vector<EventDelegate> onChange;

    static UISlider* current;

    float value() const { return value_; }
    void set_value(float v);

    bool TakesInput() const override { return interactive; }
    bool WantsDrag() const override { return true; }
    void OnPress(bool down, Vector2 designPoint) override;
    void OnDrag(Vector2 designDelta, Vector2 designPoint) override;

    float value_ = 1; // template reading; use value()/set_value()

protected:
    void Awake() override;

private:
    void UpdateVisual();
    void SetFromPoint(Vector2 designPoint);
    bool horizontal() const { return fillDirection == UISliderDirection::LeftToRight || fillDirection == UISliderDirection::RightToLeft; }
    bool inverted() const { return fillDirection == UISliderDirection::RightToLeft || fillDirection == UISliderDirection::TopToBottom; }
    float fullSize_ = 0;
    bool awake_ = false;
};

} // namespace ef
