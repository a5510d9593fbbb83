/*
 * Drives the lobby's entry page: it shows the gold and the hero in use, and turns button presses
 * into events or popups. OnOpen fills both displays once, and the subscriptions made in OnEnable
 * keep them current until OnDisable removes them. Starting and going home are only announced
 * through EventManager, while the other buttons open their popups through LobbyFlow.
 */
#include "ui/lobby/LobbyPage.h"

#include <string>

#include "app/EventManager.h"
#include "app/ScreenNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "data/CharacterInfo.h"
#include "data/TableManager.h"
#include "engine/ui/UISprite.h"
#include "hero/DataStoreImpl.h"
#include "hero/PlayerController.h"
#include "ui/ConfirmPopup.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/LobbyFlow.h"

namespace {
ef::Register<LobbyPage> reg("LobbyPage", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("startBtnTf", &LobbyPage::startBtnTf);
    r.Field("traitBtnTf", &LobbyPage::traitBtnTf);
    r.Field("characterBtnTf", &LobbyPage::characterBtnTf);
    r.Field("gold_label", &LobbyPage::gold_label);
    r.Field("heroImg_sprite", &LobbyPage::heroImg_sprite);
    r.Field("heroName_label", &LobbyPage::heroName_label);
    r.Method("OnClickStart", &LobbyPage::OnClickStart);
    r.Method("OnClickHeroes", &LobbyPage::OnClickHeroes);
    r.Method("OnClickTraits", &LobbyPage::OnClickTraits);
    r.Method("OnClickHome", &LobbyPage::OnClickHome);
    r.Method("OnClickSetting", &LobbyPage::OnClickSetting);
});

// Drops the depth of a world position. A button that is not bound gives a default Vector2, so
// callers get no error for it.
ef::Vector2 Flat(const ef::Transform* t) {
    if (!t) return {};
    const ef::Vector3 p = t->position();
    return {p.x, p.y};
}
} // namespace

void LobbyPage::Awake() { UIName = ScreenNames::LOBBY_PAGE; }

ef::Vector2 LobbyPage::StartBtnPosition() const { return Flat(startBtnTf); }
ef::Vector2 LobbyPage::TraitBtnPosition() const { return Flat(traitBtnTf); }
ef::Vector2 LobbyPage::CharBtnPosition() const { return Flat(characterBtnTf); }

void LobbyPage::OnEnable() {
    // This subscription lives outside the page, so OnDisable has to remove the same pair or the
    // page would still be called while disabled.
    DataStoreImpl::OnChangedOwnGold.Add(this, &LobbyPage::UpdateGoldLabel);
    EventManager::Instance()->AddEvent(EventNames::CHANGE_CHARACTER_EVENT, this, &LobbyPage::UpdateHero);
}

void LobbyPage::OnDisable() {
    DataStoreImpl::OnChangedOwnGold.Remove(this, &LobbyPage::UpdateGoldLabel);
    // The manager may already be gone at this point, and then there is no subscription to remove.
    if (EventManager* events = EventManager::TryGetInstance())
        events->RemoveEvent(EventNames::CHANGE_CHARACTER_EVENT, this, &LobbyPage::UpdateHero);
}

void LobbyPage::UpdateHero(const EventParam*) {
    // Both displays are optional; with neither bound the table lookup is skipped.
    if (!heroImg_sprite && !heroName_label) return;
    auto info = TableManager::Instance()->GetCharacterInfo(PlayerController::Instance()->SelectedCharacterID());
    // A hero missing from the table leaves the previous figure and name on screen.
    if (!info) return;
    if (heroImg_sprite) heroImg_sprite->set_spriteName(HeroFigureSpritePath(info->Char_PrefabName));
    LocalizeLabel::Show(heroName_label, info->Char_Name);
}

void LobbyPage::OnOpen(std::shared_ptr<UIData>) {
    // Reaching the lobby ends the first-start tutorial run: the account now says so, so that a
    // start on any device goes to the lobby (an account made by a start closed during the
    // tutorial plays it again).
    PlayerController::Instance()->MarkTutorialDone();
    LobbyPlayMusic();
    LobbySendEvent("ZTRQV_Lobby_Loading");
    // The subscriptions report later changes only, so the current gold and hero are drawn here by
    // hand.
    UpdateGoldLabel(PlayerController::Instance()->CurrentUserOwnData.Cash);
    UpdateHero();
}

// The number fills the placeholder of the localized text: with "{0}G", 1200 reads "1200G".
void LobbyPage::UpdateGoldLabel(int32_t _ownGold) { LocalizeLabel::Show(gold_label, TextIds::GOLD_AMOUNT, {std::to_string(_ownGold)}); }

void LobbyPage::OnClickStart() {
    // No run begins here; the event asks for the stage selection, where the stage is picked.
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_STAGESELECT);
    LobbySendEvent("ZTRQV_Start_Lobby_Btn_Click");
}

void LobbyPage::OnClickHeroes() {
    // The analytics event that follows is sent even if LobbyShowPopup finds no template and opens
    // nothing. The traits and settings buttons work the same way.
    LobbyShowPopup(ScreenNames::HEROES_POPUP, false);
    LobbySendEvent("ZTRQV_Charater_Btn_Click");
}

void LobbyPage::OnClickTraits() {
    LobbyShowPopup(ScreenNames::TRAITS_POPUP, false);
    LobbySendEvent("ZTRQV_Traits_Btn_Click");
}

void LobbyPage::OnClickSetting() {
    LobbyShowPopup(ScreenNames::LOBBY_SETTING_POPUP, false);
    LobbySendEvent("ZTRQV_Config_Btn_Click");
}

void LobbyPage::OnClickHome() { EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY); }

bool LobbyPage::OnBack() { return ConfirmPopup::AskQuit(); }
