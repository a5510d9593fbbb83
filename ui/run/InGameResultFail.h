#pragma once
// "InGameResult_Fail": the hero died. The run's first death offers a continue for an advertisement;
// a later one only the way home. Doubling the gold is offered as on the clear popup.
#include "ui/run/InGameResultBase.h"

class InGameResultFail : public InGameResultBase {
public:
    // Shown on the first death (continue), and on a later one (home).
    ef::GameObject* continueButtonParent = nullptr;

    void Awake() override;
    // Hides both button groups.
    void ButtonReset();

protected:
    bool IsClear() const override { return false; }
    void CreditOnOpen() override;
    void BeforeSkillFrames() override { ButtonReset(); }
    void AfterUiInit(const std::shared_ptr<UIData>& InUIData) override;
    void OnGoldRewardWatched() override;
    void OnGoldRewardNotWatched() override {}
    void OnContinueRequested() override;
    void OnContinueWatched() override;
};
