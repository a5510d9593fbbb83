/*
 * Connects the AppManagers interface to the game's real singletons, mostly by forwarding each call
 * to one of them. Callers reach it through AppManagers::Current, which yields the replacement if
 * one is set.
 */
#include "app/root/GameManagers.h"

#include "app/root/APP.h"
#include "hero/DataStoreDevice.h"
#include "hero/PlayerController.h"
#include "services/MediationManager.h"
#include "skills/effectors/FireballSkill4.h"
#include "skills/SkillManager.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "stage/TileManager.h"

namespace {
// Not owned: whoever passes an object to Replace must keep it alive until another Replace, and
// nullptr brings the real managers back.
AppManagers* replacement = nullptr;
} // namespace

AppManagers& AppManagers::Current() {
    if (replacement) return *replacement;
    // Built on the first call that finds no replacement, then kept for the rest of the program.
    static GameManagers game;
    return game;
}

void AppManagers::Replace(AppManagers* managers) { replacement = managers; }

std::shared_ptr<DataStoreImpl> GameManagers::CreateDataStore() { return std::make_shared<DataStoreDevice>(); }

void GameManagers::InitMediation() { MediationManager::Instance()->Init(); }
void GameManagers::LoadRewardedAd() { MediationManager::Instance()->LoadRewardedAd(); }
void GameManagers::HideBanner() { MediationManager::Instance()->HideBannerAD(); }
void GameManagers::ShowBanner() { MediationManager::Instance()->ShowBannerAD(); }

void GameManagers::InitPlayerController() {
    APP* app = APP::TryGetInstance();
    // Without an APP the controller is initialised with a null store.
    PlayerController::Instance()->Init(app ? app->dataStore.get() : nullptr);
}

std::string GameManagers::PlayerUserId() {
    // TryGetInstance avoids relying on a controller being there; without one the id is empty.
    PlayerController* player = PlayerController::TryGetInstance();
    return player ? player->CurrentUserOwnData.QXID : std::string();
}

void GameManagers::InitSkillManager(bool isTutorial) { SkillManager::Instance()->Init(isTutorial); }
void GameManagers::InitPropManager() { PropManager::Instance()->Init(); }
void GameManagers::InitStageController(bool isTutorial) {
    // Reads the selected hero at this moment, so the player's data has to be in place before this
    // call.
    StageController::Instance()->Init(isTutorial, PlayerController::Instance()->CurrentUserOwnData.SelectedCharacter);
}
void GameManagers::InitTileManager() { TileManager::Instance()->Init(); }
void GameManagers::InitMonsterManager() { MonsterManager::Instance()->Init(); }
void GameManagers::ClearEnemyFreeze() { Enemy::IsFreeze = false; }
void GameManagers::ClearFireballBarrage() { FireballSkill4::Clear(); }
