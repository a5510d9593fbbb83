#pragma once
// What the run asks of the screens. The run (stage/, hero/) says what happened; the screens layer
// implements this and decides what opens, so the run never includes a screen. Without an
// implementation installed (a tool that links no screens) nothing opens.
#include "data/DataEnums.h"

class RunScreens {
public:
    virtual ~RunScreens() = default;

    // The HUD of the run's hero.
    virtual void ShowHud() = 0;
    // The boss's arrival; the screen raises StageController::OnEndedBoss when it has played out.
    virtual void ShowBossArrival() = 0;
    virtual void ShowStageClear() = 0;
    // The failure screen; `firstDeath` offers the revival.
    virtual void ShowRunFailed(bool firstDeath) = 0;
    // The tutorial's death chapter, in place of the failure screen.
    virtual void ShowTutorialDeath() = 0;
    // The level-up skill choice (refreshed when it is open already).
    virtual void ShowSkillChoice() = 0;
    // The run's trait screen.
    virtual void ShowTraits() = 0;
    // The reward of a picked-up box, and whether one is on screen now.
    virtual bool IsBoxRewardOpen() = 0;
    virtual void ShowBoxReward(BoxTier boxTier) = 0;
    // The time-stop flash of a freeze pickup.
    virtual void ShowTimeStop() = 0;

    // The installed screens, or null.
    static RunScreens* Current() { return current_; }
    static void Install(RunScreens* screens) { current_ = screens; }

private:
    static inline RunScreens* current_ = nullptr;
};
