/*
 * Carries a question from Ask to the popup in a data record and holds its action until a button is
 * pressed. Ask shows the popup through UIManager, OnOpen unpacks the record, and both buttons drop
 * the held action before closing.
 */
#include "ui/ConfirmPopup.h"

#include "engine/core/Registry.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UILabel.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<ConfirmPopup> reg("ConfirmPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("message_label", &ConfirmPopup::message_label);
    r.Field("confirm_label", &ConfirmPopup::confirm_label);
    r.Field("cancel_label", &ConfirmPopup::cancel_label);
    r.Method("OnClickConfirm", &ConfirmPopup::OnClickConfirm);
    r.Method("OnClickCancel", &ConfirmPopup::OnClickCancel);
});
} // namespace

void ConfirmPopup::Ask(int messageText, int confirmText, std::function<void()> onConfirm) {
    // The last argument keeps the popups below open. If this popup is already on top, ShowPopup
    // returns it without calling OnOpen, so the first question and its action stay.
    UIManager::Instance()->ShowPopup(ScreenNames::CONFIRM_POPUP,
                                     std::make_shared<ConfirmPopupData>(messageText, confirmText, TextIds::CANCEL, std::move(onConfirm)), true, true);
}

bool ConfirmPopup::AskQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    Ask(TextIds::CONFIRM_QUIT, TextIds::QUIT, [] { ef::Engine::Get().Quit(0); });
    return true;
#endif
}

void ConfirmPopup::Awake() { UIName = ScreenNames::CONFIRM_POPUP; }

void ConfirmPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    auto data = std::dynamic_pointer_cast<ConfirmPopupData>(InUIData);
    if (!data) {
        ClosePopup(); // nothing to ask
        return;
    }
    onConfirm_ = data->onConfirm;
    LocalizeLabel::Show(message_label, data->messageText);
    LocalizeLabel::Show(confirm_label, data->confirmText);
    LocalizeLabel::Show(cancel_label, data->cancelText);
}

void ConfirmPopup::OnClickConfirm() {
    // Held in a local because ClosePopup hands this object over for destruction. A moved-from
    // std::function has no specified content, hence the explicit null after it.
    auto action = std::move(onConfirm_);
    onConfirm_ = nullptr; // a second press while closing does nothing
    ClosePopup();
    if (action) action();
}

void ConfirmPopup::OnClickCancel() {
    onConfirm_ = nullptr;
    ClosePopup();
}
