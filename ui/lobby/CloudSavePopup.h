#pragma once
// "Cloud save" (opened from the lobby settings): the cloud account this device plays on, a new
// transfer code to take the progress to another device, and a keypad to enter a code made on
// another device. Entering one moves this device to that account: the store keeps the device's own
// documents aside, raises its signed-in-user-changed event and the progress reloads. Every call to
// the service answers later; the popup shows "Waiting for the service..." meanwhile and never blocks.
#include <memory>
#include <string>

#include "ui/UIBase.h"

namespace ef {
class CloudSyncClient;
class GameObject;
class UILabel;
} // namespace ef

class CloudSavePopup : public UIBase {
public:
    static constexpr std::size_t CODE_SYMBOLS = 10;

    ef::UILabel* accountId_label = nullptr;
    ef::UILabel* status_label = nullptr;
    ef::UILabel* code_label = nullptr;   // the code made here, or the one being typed
    ef::GameObject* keypad = nullptr;    // the keys, shown by "Enter transfer code"
    ef::GameObject* actions = nullptr;   // "Get transfer code" and "Enter transfer code"

    CloudSavePopup();
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void OnClickGetCode();
    void OnClickEnterCode();
    // A key of the keypad: its object's name is the symbol.
    void OnClickKey();
    void OnClickDelete();
    void OnClickConfirm();

    // The code typed so far ("XXXXX-XXXXX" once complete).
    const std::string& Typed() const { return typed_; }

protected:
    void Awake() override;

private:
    // The running game's sync service client, or null when no service is configured.
    static ef::CloudSyncClient* Service();
    void ShowAccount();
    void ShowStatus(int textId);
    void ShowTyped();

    std::string typed_;
    bool waiting_ = false;
};
