#pragma once
// One button of the lobby's bottom bar: its kind and the point the highlight marker moves to.
#include "engine/core/Component.h"
#include "ui/lobby/PopupType.h"

namespace ef {
class Transform;
}

class PopupButton : public ef::Behaviour {
public:
    PopupType popupType = PopupType::HOME;
    ef::Transform* PivotTf = nullptr;

    PopupType GetPopupType() const { return popupType; }
};
