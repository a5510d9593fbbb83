#pragma once
// Every call APP makes into a manager of another folder, in one interface. APP makes the calls in
// its fixed order (StartupSequence.cpp and the scene entries in APP.cpp); an implementation only
// says how each call reaches its manager. The game's own is GameManagers; the start-up test puts
// a fake in place to watch the order.
#include <memory>
#include <string>

class DataStoreImpl;

class AppManagers {
public:
    virtual ~AppManagers() = default;

    // --- Save store (hero/) ---
    // At APP's creation: the save store APP keeps in dataStore (the device store in the game).
    // APP then calls the store's own Init, OnEnable and OnDisable.
    virtual std::shared_ptr<DataStoreImpl> CreateDataStore() = 0;

    // --- Ad mediation (services/) ---
    virtual void InitMediation() = 0;       // start-up, before the tables load
    virtual void LoadRewardedAd() = 0;      // every entry to the lobby
    virtual void HideBanner() = 0;          // every entry to the lobby, after the load request
    virtual void ShowBanner() = 0;          // every entry to a run

    // --- Player data (hero/) ---
    virtual void InitPlayerController() = 0;  // start-up, last before the first scene
    virtual std::string PlayerUserId() = 0;   // the "QXID" of the entry reports

    // --- Run managers, created fresh in each run scene, in APP's order ---
    virtual void InitSkillManager(bool isTutorial) = 0;
    virtual void InitPropManager() = 0;
    virtual void InitStageController(bool isTutorial) = 0;
    virtual void InitTileManager() = 0;
    virtual void InitMonsterManager() = 0;
    virtual void ClearEnemyFreeze() = 0;      // the monsters' shared freeze flag
    virtual void ClearFireballBarrage() = 0;  // the fourth fireball's shared barrage count

    // The managers APP calls: the game's own unless another set has been put in place.
    static AppManagers& Current();
    // Puts `managers` in place of the current set (none: the game's own again); the caller keeps
    // them alive until it puts another set in place.
    static void Replace(AppManagers* managers);
};
