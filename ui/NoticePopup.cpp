/*
 * Registers the notice and its label; closing comes from the inherited UIBase::ClosePopup.
 */
#include "ui/NoticePopup.h"

#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"

namespace {
ef::Register<NoticePopup> reg("NoticePopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("message_label", &NoticePopup::message_label);
});
} // namespace
