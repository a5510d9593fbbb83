#include "ui/lobby/HighlightFrame.h"

#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/LobbyPage_V2.h"
#include "ui/lobby/PopupButton.h"

namespace {
ef::Register<HighlightFrame> reg("HighlightFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("stateLabel", &HighlightFrame::stateLabel);
    r.Field("moveDuration", &HighlightFrame::moveDuration);
});
} // namespace

void HighlightFrame::OnEnable() { LobbyPage_V2::OnClickedInPopupBtn.Add(this, &HighlightFrame::Init); }

void HighlightFrame::OnDisable() { LobbyPage_V2::OnClickedInPopupBtn.Remove(this, &HighlightFrame::Init); }

void HighlightFrame::Init(PopupButton* _button) {
    if (!_button) return;
    if (ef::Transform* pivot = _button->PivotTf) {
        const ef::Vector3 target = pivot->position();
        ef::DOKill(transform());
        // The lobby is not paused, but the marker should not depend on the game clock either. No
        // overshoot: at the outermost buttons it would carry the marker past the bar and the screen.
        if (moveDuration > 0) ef::DOMove(transform(), target, moveDuration).SetEase(ef::Ease::OutSine).SetUpdate(true);
        else transform()->set_position(target);
    }
    // The kind's name (HEROES) as the player reads it.
    LocalizeLabel::Show(stateLabel, TextIds::POPUP_TYPE_FIRST + static_cast<int>(_button->popupType));
}
