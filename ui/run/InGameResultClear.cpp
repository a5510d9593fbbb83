/*
 * Pays out a cleared run: the run's gold and the stage's clear bonus on opening, and the run's
 * gold a second time when the reward was earned. Both reward hooks set ResultGold and show it, but
 * only the watched one pays.
 */
#include "ui/run/InGameResultClear.h"

#include "app/root/APP.h"
#include "app/ScreenNames.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "hero/PlayerController.h"
#include "ui/UIToolkit.h"

namespace {
ef::Register<InGameResultClear> reg("InGameResultClear", [](auto& r) {
    r.template Base<InGameResultBase>();
    r.Field("clearBonus_label", &InGameResultClear::clearBonus_label);
});
} // namespace

void InGameResultClear::Awake() {
    UIName = ScreenNames::IN_GAME_RESULT_CLEAR;
    isFirstDie = false;
}

void InGameResultClear::CreditOnOpen() {
    PlayerController* player = PlayerController::Instance();
    CreditRunGold();
    std::shared_ptr<StageInfo> info;
    if (APP* app = APP::TryGetInstance()) info = app->CurrentStageInfo;
    // Without an APP or a current stage no bonus is paid and the label reads "+0"; a
    // StageClearGold of 500 pays 500 and reads "+500".
    if (info) player->MakeGold(info->StageClearGold);
    SetLabelText(clearBonus_label, "+" + std::to_string(info ? info->StageClearGold : 0));
}

void InGameResultClear::OnGoldRewardWatched() {
    const int32_t gold = RunGold();
    // The opening has already credited the run's gold, so one further share is paid: with
    // RunGold() at 120 the popup shows 240 and MakeGold gets 120. The clear bonus is not doubled.
    ResultGold = 2 * gold;
    PlayerController::Instance()->MakeGold(gold);
    ShowGold(ResultGold);
    if (APP* app = APP::TryGetInstance()) {
        app->SendEvent("Rewarded_GoldReward_Clear", StagePairs(true, gold));
        app->SendEvent("ZTRQV_Ingame_clear_Result_GoldDouble_Btn_Click", StagePairs(true, ResultGold));
    }
}

void InGameResultClear::OnGoldRewardNotWatched() {
    ResultGold = RunGold();
    ShowGold(ResultGold);
}
