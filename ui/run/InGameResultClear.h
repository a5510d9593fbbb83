#pragma once
// "InGameResult_Clear": the boss is dead. Shows the run's summary, credits the run's gold and the
// stage's clear bonus, and offers doubling the run's gold for an advertisement, or going home.
#include "ui/run/InGameResultBase.h"

class InGameResultClear : public InGameResultBase {
public:
    // Optional: the stage's clear bonus ("+{0}").
    ef::UILabel* clearBonus_label = nullptr;

    void Awake() override;

protected:
    bool IsClear() const override { return true; }
    void CreditOnOpen() override;
    void OnGoldRewardWatched() override;
    void OnGoldRewardNotWatched() override;
};
