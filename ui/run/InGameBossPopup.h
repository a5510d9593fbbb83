#pragma once
// "InGameBossPopup": the "BOSS ARRIVAL" banner. It closes itself once its animator's "End" state has
// played out; closing raises "BOSS_ARRIVAL_END_EVENT", destruction raises the run's OnEndedBoss
// (the follow camera hears it). It does not pause the run.
#include <memory>

#include "app/UpdateInterfaces.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class UILabel;
}

class InGameBossPopup : public UIBase {
public:
    static constexpr const char* END_TAG = "End";

    ef::UILabel* bossName_label = nullptr;
    ef::Animator* anim = nullptr;
    bool isOpen = false;

    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    // A banner: Back goes to the run below.
    bool PassesBack() const override { return true; }
    void OnClose() override;
    void OnDestroy() override;
    // The per-frame check while open (real frames: the banner also plays while the run is paused).
    void Update() override;
};
