/*
 * Runs two exchanges with the cloud sync client: one asks for a transfer code and shows it, the
 * other signs in with the code collected in typed_. Both set waiting_ before the request and clear
 * it in the callback, and the click handlers here return while it is set, so this popup has one
 * request open at a time. Both kinds of code share code_label, and each answer refreshes the
 * status and the account text.
 */
#include "ui/lobby/CloudSavePopup.h"

#include "app/ScreenNames.h"
#include "data/StringConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/CloudSyncClient.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "hero/DataStoreDevice.h"
#include "hero/PlayerController.h"

namespace {
ef::Register<CloudSavePopup> reg(ScreenNames::CLOUD_SAVE_POPUP, [](auto& r) {
    r.template Base<UIBase>();
    r.Field("accountId_label", &CloudSavePopup::accountId_label);
    r.Field("status_label", &CloudSavePopup::status_label);
    r.Field("code_label", &CloudSavePopup::code_label);
    r.Field("keypad", &CloudSavePopup::keypad);
    r.Field("actions", &CloudSavePopup::actions);
    r.Method("ClosePopup", &CloudSavePopup::ClosePopup);
    r.Method("OnClickGetCode", &CloudSavePopup::OnClickGetCode);
    r.Method("OnClickEnterCode", &CloudSavePopup::OnClickEnterCode);
    r.Method("OnClickKey", &CloudSavePopup::OnClickKey);
    r.Method("OnClickDelete", &CloudSavePopup::OnClickDelete);
    r.Method("OnClickConfirm", &CloudSavePopup::OnClickConfirm);
});

constexpr int TEXT_NO_SERVICE = 70065, TEXT_WAITING = 70066, TEXT_CODE_REFUSED = 70067, TEXT_SIGNED_IN = 70068,
              TEXT_UNREACHABLE = 70071, TEXT_NO_ACCOUNT = 70072, TEXT_TOO_MANY = 70073, TEXT_CODE_MADE = 70064;
} // namespace

CloudSavePopup::CloudSavePopup() = default;

void CloudSavePopup::Awake() { UIName = ScreenNames::CLOUD_SAVE_POPUP; }

// Looked up again on each use rather than kept. A missing player, a data store of another type or
// an unconfigured service all give null, which callers must check.
ef::CloudSyncClient* CloudSavePopup::Service() {
    PlayerController* player = PlayerController::TryGetInstance();
    auto* store = player ? dynamic_cast<DataStoreDevice*>(player->dataStore) : nullptr;
    return store ? store->Cloud().Service() : nullptr;
}

void CloudSavePopup::OnOpen(std::shared_ptr<UIData>) {
    typed_.clear();
    if (keypad) keypad->SetActive(false);
    if (code_label) code_label->set_text("");
    ShowAccount();
    // Text id 0 clears the status line.
    ShowStatus(Service() ? 0 : TEXT_NO_SERVICE);
    if (actions) actions->SetActive(Service() != nullptr);
}

void CloudSavePopup::ShowAccount() {
    if (!accountId_label) return;
    // The id the player knows is the game's own QXID; the service's account id follows it.
    PlayerController* player = PlayerController::TryGetInstance();
    std::string text = player ? player->CurrentUserOwnData.QXID : std::string();
    ef::CloudSyncClient* service = Service();
    const std::string account = service ? service->AccountId() : std::string();
    // Only the first eight characters of the account id are shown: "abcdefghijkl" reads
    // "abcdefgh...".
    text += "\n" + (account.empty() ? StringConstants::GetString(TEXT_NO_ACCOUNT) : account.substr(0, 8) + "...");
    accountId_label->set_text(text);
}

void CloudSavePopup::ShowStatus(int textId) {
    if (status_label) status_label->set_text(textId ? StringConstants::GetString(textId) : std::string());
}

void CloudSavePopup::ShowTyped() {
    if (!code_label) return;
    std::string shown = typed_;
    // The dash exists only in the label, typed_ never holds it. Five symbols show as typed;
    // "ABCDEF" shows as "ABCDE-F".
    if (shown.size() > 5) shown.insert(5, "-");
    code_label->set_text(shown);
}

void CloudSavePopup::OnClickGetCode() {
    ef::CloudSyncClient* service = Service();
    if (!service || waiting_) return;
    waiting_ = true;
    // The keypad goes away because its next key would overwrite the new code in the shared label.
    if (keypad) keypad->SetActive(false);
    ShowStatus(TEXT_WAITING);
    // The popup may be destroyed before the answer comes, so the callback holds a handle and does
    // nothing when that gives null.
    ef::Handle<CloudSavePopup> self(this);
    service->RequestTransferCode([self](std::string code, std::string) {
        CloudSavePopup* popup = self.get();
        if (!popup) return;
        popup->waiting_ = false;
        if (popup->code_label) popup->code_label->set_text(code);
        // An empty code means the request failed; the callback's second string is ignored.
        popup->ShowStatus(code.empty() ? TEXT_UNREACHABLE : TEXT_CODE_MADE);
        popup->ShowAccount();
    });
}

void CloudSavePopup::OnClickEnterCode() {
    if (!Service() || waiting_) return;
    typed_.clear();
    ShowTyped();
    ShowStatus(0);
    if (keypad) keypad->SetActive(true);
}

void CloudSavePopup::OnClickKey() {
    // One handler serves the whole keypad; the button being clicked tells which key it was.
    ef::UIButton* key = ef::UIButton::current;
    if (!key || waiting_ || typed_.size() >= CODE_SYMBOLS) return;
    const std::string& symbol = key->gameObject()->name;
    // A key whose object name is not exactly one character adds nothing, which keeps the length of
    // typed_ equal to the number of symbols.
    if (symbol.size() != 1) return;
    typed_ += symbol;
    ShowTyped();
}

void CloudSavePopup::OnClickDelete() {
    if (waiting_ || typed_.empty()) return;
    typed_.pop_back();
    ShowTyped();
}

void CloudSavePopup::OnClickConfirm() {
    ef::CloudSyncClient* service = Service();
    // Only a complete code of ten symbols is sent, without the dash.
    if (!service || waiting_ || typed_.size() != CODE_SYMBOLS) return;
    waiting_ = true;
    ShowStatus(TEXT_WAITING);
    ef::Handle<CloudSavePopup> self(this);
    service->RequestSignIn(typed_, [self](std::string error) {
        CloudSavePopup* popup = self.get();
        if (!popup) return;
        popup->waiting_ = false;
        if (error.empty()) {
            // After an error typed_ and the keypad stay, so the player can correct the code and
            // confirm again.
            popup->typed_.clear();
            if (popup->keypad) popup->keypad->SetActive(false);
        }
        // The status is chosen by searching the error text, so these phrases must match the
        // client's wording; an error with neither phrase shows as unreachable.
        popup->ShowStatus(error.empty()                                  ? TEXT_SIGNED_IN
                          : error.find("too many") != std::string::npos  ? TEXT_TOO_MANY
                          : error.find("not known") != std::string::npos ? TEXT_CODE_REFUSED
                                                                         : TEXT_UNREACHABLE);
        popup->ShowAccount();
    });
}
