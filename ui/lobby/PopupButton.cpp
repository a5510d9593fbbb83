/*
 * Registers the bottom-bar button so that templates can set its kind and marker point.
 */
#include "ui/lobby/PopupButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UITypes.h"

namespace {
ef::Register<PopupButton> reg("PopupButton", [](auto& r) {
    r.template Base<ef::Behaviour>();
    // The kind is given by name, not number, so "HOME" selects PopupType::HOME; new kinds need an
    // entry here too.
    r.Setter("PopupType", [](PopupButton& b, const ef::Json& j, ef::FieldContext& ctx) {
        ef::ReadEnumName(j, b.popupType,
                         {{"SHOP", PopupType::SHOP}, {"HEROES", PopupType::HEROES}, {"HOME", PopupType::HOME},
                          {"ABILITY", PopupType::ABILITY}, {"SETTING", PopupType::SETTING}},
                         ctx);
    });
    r.Field("PivotTf", &PopupButton::PivotTf);
});
} // namespace
