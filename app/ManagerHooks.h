#pragma once
// Calls APP makes into managers that live in other folders of the game, in one table. Each owner
// fills its entries from its own .cpp with a static registration, e.g. in hero/PlayerController.cpp:
//
//   static const bool hooked = [] {
//       Hooks().playerControllerInit = [] { PlayerController::Instance()->Init(); };
//       return true;
//   }();
//
// Entries for managers that exist already are bound in ManagerHooks.cpp. An entry left empty is
// skipped (dataStoreInit then reports success at once), so start-up and the scene
// entries run with whatever managers exist. The order of the calls lives in APP (StartupSequence.cpp
// and the scene entries in APP.cpp); these entries only say how each call is made.
#include <functional>
#include <memory>
#include <string>

class DataStoreImpl;

struct ManagerHooks {
    // --- Save store (hero/: DataStoreImpl, DataStoreDevice) ---
    // At APP's creation: make the device save store (a DataStoreDevice) that APP keeps in dataStore.
    std::function<std::shared_ptr<DataStoreImpl>()> createDataStore;
    // Before APP's first frame: synchronise, then call back with the success flag. Empty: success at once.
    std::function<void(DataStoreImpl* store, std::function<void(bool)> onDone)> dataStoreInit;
    // APP's enable and disable, forwarded to the store.
    std::function<void(DataStoreImpl* store)> dataStoreOnEnable;
    std::function<void(DataStoreImpl* store)> dataStoreOnDisable;

    // --- Ad mediation (services/: MediationManager) ---
    std::function<void()> mediationInit;            // start-up, before the tables load
    std::function<void()> mediationLoadRewardedAd;  // every entry to the lobby
    std::function<void()> mediationHideBanner;      // every entry to the lobby, after the load request
    std::function<void()> mediationShowBanner;      // every entry to a run

    // --- Player data (hero/: PlayerController) ---
    std::function<void()> playerControllerInit;     // start-up, last before the first scene
    std::function<std::string()> playerUserId;      // the "QXID" of the analytics reports

    // --- Run managers, created fresh in each run scene ---
    std::function<void(bool isTutorial)> skillManagerInit;      // SkillManager::Init
    std::function<void()> propManagerInit;                      // PropManager::Init
    std::function<void(bool isTutorial)> stageControllerInit;   // StageController::Init
    std::function<void()> tileManagerInit;                      // TileManager::Init
    std::function<void()> monsterManagerInit;                   // MonsterManager::Init
    std::function<void()> enemyClearFreeze;                     // Enemy::IsFreeze = false
    std::function<void()> fireballSkill4Clear;                  // FireballSkill4::Clear
};

ManagerHooks& Hooks();

// Calls an entry when it is set.
template <class Fn, class... Args>
void CallHook(const Fn& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}
