#pragma once
// Framework notifications. OnUISceneLoaded is raised at the end of the UI manager's Init when
// anything listens.
#include "app/Notifications.h"

class QUORVEX {
public:
    static inline UISceneLoaded OnUISceneLoaded;
};
