#pragma once
// A decoration on a ground tile (flowers, stones, tombstones...). Lives in the pickup pool.
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"

class DecoProp : public ef::Behaviour, public IObjectable {
public:
    // Back to the pickup pool; destroyed when the run's pickup manager is gone.
    void ReturnObject();
};
