/*
 * Runs a lobby page that carries the stage choice itself, so a run can start from it directly.
 * OnOpen prepares stageSelectFrame, and the two start buttons later read the chosen id from it and
 * leave the lock test to LobbyFlow. Presses on the bottom bar are passed on through the shared
 * OnClickedInPopupBtn event, which HighlightFrame listens to, so the page needs no link to the
 * marker.
 */
#include "ui/lobby/LobbyPage_V2.h"

#include <string>

#include "app/ScreenNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "hero/DataStoreImpl.h"
#include "hero/PlayerController.h"
#include "ui/ConfirmPopup.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/PopupButton.h"
#include "ui/lobby/StageSelectFrame.h"

namespace {
ef::Register<LobbyPage_V2> reg("LobbyPage_V2", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("stageSelectFrame", &LobbyPage_V2::stageSelectFrame);
    r.Field("gold_label", &LobbyPage_V2::gold_label);
    r.Method("OnClickInGame", &LobbyPage_V2::OnClickInGame);
    r.Method("OnClickInGameWithAD", &LobbyPage_V2::OnClickInGameWithAD);
    r.Method("OnClickHeroes", &LobbyPage_V2::OnClickHeroes);
    r.Method("OnClickAbility", &LobbyPage_V2::OnClickAbility);
    r.Method("OnClickSetting", &LobbyPage_V2::OnClickSetting);
    // The name is bound to the variant without parameters, which finds the pressed button itself.
    r.Method("OnClickInPopupButton", &LobbyPage_V2::OnClickInPopupButtonCurrent);
});
} // namespace

void LobbyPage_V2::OnEnable() { DataStoreImpl::OnChangedOwnGold.Add(this, &LobbyPage_V2::UpdateGoldLabel); }

void LobbyPage_V2::OnDisable() { DataStoreImpl::OnChangedOwnGold.Remove(this, &LobbyPage_V2::UpdateGoldLabel); }

void LobbyPage_V2::LobbySoundInit() { LobbyPlayMusic(); }

void LobbyPage_V2::OnOpen(std::shared_ptr<UIData>) {
    LobbySoundInit();
    // Comes before any click can read SelectedStageInfoID.
    if (stageSelectFrame) stageSelectFrame->Init();
    LobbySendEvent("ZTRQV_Lobby_Loading");
    // OnChangedOwnGold reports only changes, so the first amount is set directly.
    UpdateGoldLabel(PlayerController::Instance()->CurrentUserOwnData.Cash);
}

void LobbyPage_V2::OnClose() {}

void LobbyPage_V2::UpdateGoldLabel(int32_t _ownGold) { LocalizeLabel::Show(gold_label, TextIds::GOLD_AMOUNT, {std::to_string(_ownGold)}); }

void LobbyPage_V2::OnClickInGame() {
    if (!stageSelectFrame) return;
    LobbyStartRun(stageSelectFrame->SelectedStageInfoID);
}

void LobbyPage_V2::OnClickInGameWithAD() {
    if (!stageSelectFrame) return;
    // The result is not used: with a locked stage or no advertisement ready, the page simply stays
    // as it is.
    LobbyStartRunWithAd(stageSelectFrame->SelectedStageInfoID);
}

void LobbyPage_V2::OnClickInPopupButton(PopupButton* _clickedButton) { OnClickedInPopupBtn.Invoke(_clickedButton); }

void LobbyPage_V2::OnClickInPopupButtonCurrent() {
    // UIButton::current identifies the button whose click is being handled. Without one, or if its
    // object has no PopupButton, nothing is announced.
    ef::UIButton* button = ef::UIButton::current;
    PopupButton* pressed = button ? button->gameObject()->GetComponent<PopupButton>() : nullptr;
    if (pressed) OnClickInPopupButton(pressed);
}

void LobbyPage_V2::OnClickHeroes() {
    LobbyShowPopup(ScreenNames::HEROES_POPUP, false);
    LobbySendEvent("ZTRQV_Charater_Btn_Click");
}

void LobbyPage_V2::OnClickAbility() {
    // The ability button opens the same traits popup, and reports the same event, as the traits
    // button of LobbyPage.
    LobbyShowPopup(ScreenNames::TRAITS_POPUP, false);
    LobbySendEvent("ZTRQV_Traits_Btn_Click");
}

void LobbyPage_V2::OnClickSetting() {
    LobbyShowPopup(ScreenNames::LOBBY_SETTING_POPUP, false);
    LobbySendEvent("ZTRQV_Config_Btn_Click");
}

bool LobbyPage_V2::OnBack() { return ConfirmPopup::AskQuit(); }
