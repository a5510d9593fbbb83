#pragma once
// "ConfirmPopup": asks before something that cannot be taken back (leaving a run and its gold,
// quitting the game). A message, a confirm button and a cancel button; Back is the cancel button.
// The action runs after the popup has closed, so it may open or close other screens.
#include <functional>
#include <memory>

#include "ui/UIBase.h"
#include "ui/UIData.h"

namespace ef {
class UILabel;
}

class ConfirmPopupData : public UIData {
public:
    int messageText = 0; // localisation ids
    int confirmText = 0;
    int cancelText = 0;
    std::function<void()> onConfirm;
    ConfirmPopupData(int message, int confirm, int cancel, std::function<void()> action)
        : messageText(message), confirmText(confirm), cancelText(cancel), onConfirm(std::move(action)) {}
};

class ConfirmPopup : public UIBase {
public:
    ef::UILabel* message_label = nullptr;
    ef::UILabel* confirm_label = nullptr;
    ef::UILabel* cancel_label = nullptr;

    // Opens the popup on top of the others; the answer to a confirm is `onConfirm`.
    static void Ask(int messageText, int confirmText, std::function<void()> onConfirm);
    // The lobby's Back: asks whether to quit the game. In the browser, where a page is not quit,
    // it asks nothing and answers false (the browser's own Back then leaves the page).
    static bool AskQuit();

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClickConfirm();
    void OnClickCancel();

private:
    std::function<void()> onConfirm_;
};
