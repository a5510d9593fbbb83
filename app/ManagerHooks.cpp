/*
 * Owns the one hook table and fills in the save store and mediation entries before anyone can see
 * it. Other entries stay empty until their owners assign them.
 */
#include "app/ManagerHooks.h"

#include "hero/DataStoreDevice.h"
#include "services/MediationManager.h"

namespace {

// The entries for managers that are part of the game already; tests may replace any of them.
void BindPresentManagers(ManagerHooks& h) {
    h.createDataStore = [] { return std::shared_ptr<DataStoreImpl>(std::make_shared<DataStoreDevice>()); };
    h.dataStoreInit = [](DataStoreImpl* store, std::function<void(bool)> onDone) {
        // Without a store the callback still runs, so a caller waiting for it can go on.
        if (store) store->Init(std::move(onDone));
        else onDone(true);
    };
    // This entry and the next call straight through the pointer and need a non-null store.
    h.dataStoreOnEnable = [](DataStoreImpl* store) { store->OnEnable(); };
    h.dataStoreOnDisable = [](DataStoreImpl* store) { store->OnDisable(); };

    h.mediationInit = [] { MediationManager::Instance()->Init(); };
    h.mediationLoadRewardedAd = [] { MediationManager::Instance()->LoadRewardedAd(); };
    h.mediationHideBanner = [] { MediationManager::Instance()->HideBannerAD(); };
    h.mediationShowBanner = [] { MediationManager::Instance()->ShowBannerAD(); };
}

} // namespace

ManagerHooks& Hooks() {
    // Built on first use, so a static initialiser in another source file can call Hooks() at any
    // time and its assignment replaces the default.
    static ManagerHooks hooks = [] {
        ManagerHooks h;
        BindPresentManagers(h);
        return h;
    }();
    return hooks;
}
