/*
 * Registers the fields and close method shared by screens; ClosePopup goes to UIManager::Hide,
 * which acts only on the topmost popup.
 */
#include "ui/UIBase.h"

#include "engine/core/Registry.h"
#include "ui/UIManager.h"

namespace {
ef::Register<UIBase> reg("UIBase", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("UIName", &UIBase::UIName);
    r.Field("IsNeedReflush", &UIBase::IsNeedReflush);
    r.Method("ClosePopup", &UIBase::ClosePopup);
});
} // namespace

void UIBase::ClosePopup() { UIManager::Instance()->Hide(this); }
