/*
 * Supplies what is particular to dying: which button group appears, and the outcomes of the gold
 * and continue advertisements. The opening data says whether this is the run's first death, and
 * that choice also decides the invincibility given on closing.
 */
#include "ui/run/InGameResultFail.h"

#include "app/ScreenNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "hero/PlayerController.h"
#include "services/AnalyticsEvents.h"

namespace {
ef::Register<InGameResultFail> reg("InGameResultFail", [](auto& r) {
    r.template Base<InGameResultBase>();
    r.Field("continueButtonParent", &InGameResultFail::continueButtonParent);
    r.Method("ButtonReset", &InGameResultFail::ButtonReset);
});
} // namespace

void InGameResultFail::Awake() { UIName = ScreenNames::IN_GAME_RESULT_FAIL; }

void InGameResultFail::ButtonReset() {
    if (continueButtonParent) continueButtonParent->SetActive(false);
    if (homeButtonParent) homeButtonParent->SetActive(false);
}

// Every opening credits what the run collected since the last popup: the first death pays the gold
// so far (kept should the player leave there), a later death only what came after the continue.
void InGameResultFail::CreditOnOpen() { CreditRunGold(); }

void InGameResultFail::AfterUiInit(const std::shared_ptr<UIData>& InUIData) {
    // The cast gives null for missing data or data of another type; both count as a later death,
    // which offers only the way home.
    auto* data = dynamic_cast<InGameResultData*>(InUIData.get());
    isFirstDie = data && data->isFirstDie;
    if (isFirstDie) {
        if (continueButtonParent) continueButtonParent->SetActive(true);
    } else if (homeButtonParent) {
        homeButtonParent->SetActive(true);
    }
}

void InGameResultFail::OnGoldRewardWatched() {
    const int32_t gold = RunGold();
    ResultGold = 2 * gold;
    // Pays the whole run's gold again, not just the part since the last death. With deaths at 90
    // and 200 gold, the openings paid 90 and 110; this adds 200, matching the 400 shown.
    PlayerController::Instance()->MakeGold(gold);
    ShowGold(ResultGold);
    SendAnalyticsEvent("Rewarded_GoldReward_Fail", StagePairs(true, gold));
    SendAnalyticsEvent("ZTRQV_Ingame_Unclear_Result_GoldDouble_Btn_Click", StagePairs(true, gold));
}

// Called before the check for a ready advertisement, so it counts requests, not continues.
void InGameResultFail::OnContinueRequested() {
    SendAnalyticsEvent("OnClickContinue", StagePairs(false, 0));
}

// Runs after the hero is revived and before the popup is hidden.
void InGameResultFail::OnContinueWatched() {
    const auto pairs = StagePairs(false, 0);
    SendAnalyticsEvent("Rewarded_Continue", pairs);
    SendAnalyticsEvent("ZTRQV_Ingame_Unclear_Result_Contiue_Btn_Click", pairs);
}
