#pragma once
// The static notifications that objects join directly, beside the event bus. Each is a static
// member of the class that raises it, declared with the type below:
//
//   Enemy::OnDeadEnemy                 OnDeadEnemyEvent      (stage/, with the enemies)
//   DataStoreImpl::OnChangedOwnGold    OnChangedOwnGoldEvent (hero/, with the save store)
//   LobbyPage_V2::OnClickedInPopupBtn  OnClickedInPopupBtnEvent (ui/lobby/)
//   QUORVEX::OnUISceneLoaded           UISceneLoaded         (app/QUORVEX.h)
//
// e.g. `class Enemy ... { public: static inline OnDeadEnemyEvent OnDeadEnemy; };`
// The run's own notifications are members of the stage run and go with it: the run clock's count
// (StageController::clock.OnChangedTime, OnChangedTimeEvent) and the end of the boss-arrival screen
// (StageController::OnEndedBoss, OnEndedBossEvent).
// Rules as for every Multicast: join order, Remove takes the last matching registration, a pass runs
// over the list as it stood when it began, destroyed receivers are skipped.
#include <cstdint>

#include "app/Multicast.h"

class PopupButton;

using OnChangedTimeEvent = Multicast<int32_t>;          // whole seconds of the run
using OnDeadEnemyEvent = Multicast<>;
using OnEndedBossEvent = Multicast<>;
using OnChangedOwnGoldEvent = Multicast<int32_t>;       // gold owned
using OnClickedInPopupBtnEvent = Multicast<PopupButton*>;
using UISceneLoaded = Multicast<>;
