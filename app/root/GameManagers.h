/*
 * Declares the AppManagers implementation that Current() falls back on when no replacement is
 * installed; it has no fields, so all state stays in the managers and classes its methods reach.
 */
#pragma once
// The game's own AppManagers: each call goes straight to its manager.
#include "app/root/AppManagers.h"

class GameManagers : public AppManagers {
public:
    std::shared_ptr<DataStoreImpl> CreateDataStore() override;

    void InitMediation() override;
    void LoadRewardedAd() override;
    void HideBanner() override;
    void ShowBanner() override;

    void InitPlayerController() override;
    std::string PlayerUserId() override;

    void InitSkillManager(bool isTutorial) override;
    void InitPropManager() override;
    void InitStageController(bool isTutorial) override;
    void InitTileManager() override;
    void InitMonsterManager() override;
    void ClearEnemyFreeze() override;
    void ClearFireballBarrage() override;
};
