/*
 * Supplies what is particular to winning: the credit made on opening and the outcome of the
 * gold-doubling advertisement. Opening pays the run's uncredited gold together with the clear
 * bonus and unlocks the next stage; a watched advertisement later pays the run's gold a second
 * time.
 */
#include "ui/run/InGameResultClear.h"

#include "app/ScreenNames.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "hero/PlayerController.h"
#include "services/AnalyticsEvents.h"
#include "stage/CurrentStage.h"
#include "ui/UIToolkit.h"

#include <algorithm>

namespace {
ef::Register<InGameResultClear> reg("InGameResultClear", [](auto& r) {
    r.template Base<InGameResultBase>();
    r.Field("clearBonus_label", &InGameResultClear::clearBonus_label);
});
} // namespace

void InGameResultClear::Awake() {
    UIName = ScreenNames::IN_GAME_RESULT_CLEAR;
    // Keeps the shared OnClose from granting invincibility.
    isFirstDie = false;
}

void InGameResultClear::CreditOnOpen() {
    PlayerController* player = PlayerController::Instance();
    const std::shared_ptr<StageInfo> info = CurrentStage::Info();
    // Clearing a stage opens the next one of the list.
    int32_t open = 0;
    if (info) {
        const std::vector<std::string>& stages = TableManager::Instance()->GetStageIDList_RemoveTutorial();
        const auto it = std::find(stages.begin(), stages.end(), info->StageID);
        // The result is the next stage's position counted from 1. Clearing index 0 gives 2; in a
        // list of 10, index 9 gives 11, capped to 10. A stage outside the list leaves open at 0.
        if (it != stages.end()) open = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(it - stages.begin()) + 2, stages.size()));
    }
    // The run's gold, the clear bonus and the opened stage are one save: a kill keeps all or none.
    player->CreditStageClear(TakeRunGoldDue() + (info ? info->StageClearGold : 0), open);
    SetLabelText(clearBonus_label, "+" + std::to_string(info ? info->StageClearGold : 0));
}

void InGameResultClear::OnGoldRewardWatched() {
    const int32_t gold = RunGold();
    ResultGold = 2 * gold;
    // Opening has already paid the run's gold once, so one more share makes it double: 150 then,
    // 150 now, 300 on the label. The clear bonus is not doubled.
    PlayerController::Instance()->MakeGold(gold);
    ShowGold(ResultGold);
    SendAnalyticsEvent("Rewarded_GoldReward_Clear", StagePairs(true, gold));
    SendAnalyticsEvent("ZTRQV_Ingame_clear_Result_GoldDouble_Btn_Click", StagePairs(true, ResultGold));
}

void InGameResultClear::OnGoldRewardNotWatched() {
    ResultGold = RunGold();
    ShowGold(ResultGold);
}
