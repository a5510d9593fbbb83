#pragma once
// The marker of the lobby's bottom bar: moves to the pressed button and names its kind.
#include "engine/core/Component.h"

namespace ef {
class UILabel;
}
class PopupButton;

class HighlightFrame : public ef::Behaviour {
public:
    ef::UILabel* stateLabel = nullptr;
    // Seconds the marker takes to slide to a button (0: jump).
    float moveDuration = 0.15f;

    void Init(PopupButton* _button);

    void OnEnable() override;
    void OnDisable() override;
};
