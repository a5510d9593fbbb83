/*
 * Shows a hero's portrait and price and hands the purchase to PlayerController. OnOpen keeps the
 * hero in charInfo, which the buy handler reads later. While the HEROES_BUY chapter is not clear,
 * OnOpen also registers the popup with UpdateManager, and MainUpdate waits there for the animator
 * state tagged "Open" before it shows the chapter and unregisters. updating_ remembers the
 * registration, so both MainUpdate and OnDisable can call StopUpdates.
 */
#include "ui/lobby/CharacterBuyPopup.h"

#include "app/ScreenNames.h"
#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "hero/PlayerController.h"
#include "services/AnalyticsEvents.h"
#include "ui/UIManager.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {
ef::Register<CharacterBuyPopup> reg("CharacterBuyPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("buyTile_label", &CharacterBuyPopup::buyTile_label);
    r.Field("buywarning_label", &CharacterBuyPopup::buywarning_label);
    r.Field("buyCharPrice_label", &CharacterBuyPopup::buyCharPrice_label);
    r.Field("buyChar_Img", &CharacterBuyPopup::buyChar_Img);
    r.Field("anim", &CharacterBuyPopup::anim);
    r.Method("OnClickBuy", &CharacterBuyPopup::OnClickBuy);
    r.Method("OnClickCancel", &CharacterBuyPopup::OnClickCancel);
});
} // namespace

void CharacterBuyPopup::Awake() {
    if (UIName.empty()) UIName = ScreenNames::HEROES_BUY_POPUP;
    if (!anim) anim = gameObject()->GetComponent<ef::Animator>();
}

void CharacterBuyPopup::OnDisable() { StopUpdates(); }

void CharacterBuyPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    auto data = std::dynamic_pointer_cast<HeroesUIData>(InUIData);
    // Data that is null or of another type leaves charInfo null, and the popup closes before it
    // touches a label or registers for updates.
    charInfo = data ? data->charInfo : nullptr;
    if (!charInfo) {
        ClosePopup();
        return;
    }
    if (buyChar_Img) buyChar_Img->set_spriteName(PortraitSpritePath(charInfo->Char_IMG));
    SetLabelText(buyCharPrice_label, std::to_string(charInfo->Unlock));
    LocalizeLabel::Show(buyTile_label, TITLE_TEXT);
    LocalizeLabel::Show(buywarning_label, WARNING_TEXT);
    if (!TutorialChapters::IsClear(TutorialChapters::HEROES_BUY)) {
        UpdateManager::Instance()->AddUpdate(this);
        updating_ = true;
    }
}

void CharacterBuyPopup::StopUpdates() {
    if (!updating_) return;
    updating_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}

void CharacterBuyPopup::MainUpdate(float) {
    // Without an animator the chapter shows on the first update.
    if (anim && !anim->GetCurrentAnimatorStateInfo().IsTag("Open")) return;
    StopUpdates();
    TutorialChapters::Show(TutorialChapters::HEROES_BUY);
}

// Clicks made after opening but before the chapter appears are dropped, because the chapter is
// then neither clear nor showing.
bool CharacterBuyPopup::ButtonsAccepted() const {
    return TutorialChapters::IsClear(TutorialChapters::HEROES_BUY) || TutorialChapters::IsShowing(TutorialChapters::HEROES_BUY, 0);
}

void CharacterBuyPopup::OnClickBuy() {
    if (!ButtonsAccepted() || !charInfo) return;
    PlayerController* player = PlayerController::Instance();
    const int price = charInfo->Unlock;
    // Price and hero are copied first because closing destroys the screen; nothing after
    // ClosePopup may read a member.
    const std::shared_ptr<const CharacterInfo> hero = charInfo;
    ClosePopup();
    const HeroBuyResult result = player->CharacterBuy(hero->Char_ID);
    // The notice opens only after this popup has closed: UIManager closes just the topmost popup,
    // so with the notice above it this one could not be closed.
    if (result == HeroBuyResult::NotEnoughGold) UIManager::Instance()->Show(ScreenNames::ENOUGH_GOLD_POPUP, nullptr, true, true);
    // Owned already: the heroes screen shows it so; only a purchase is reported.
    if (result != HeroBuyResult::Bought) return;
    SendAnalyticsEvent("HeroBuy", {{"CharaID", hero->Char_ID}, {"UseGold", std::to_string(price)}});
    ReportAnalyticsJson("HeroBuy", {{"QXID", player->CurrentUserOwnData.QXID}, {"CharacterID", hero->Char_ID}, {"buyGold", price}});
}

void CharacterBuyPopup::OnClickCancel() {
    if (!ButtonsAccepted()) return;
    ClosePopup();
}
