#pragma once
// A breakable field box: skills can hit it like a monster; the first hit breaks it, drops one item of
// its drop type and sends it back to the pickup pool.
#include "app/UpdateInterfaces.h"
#include "data/DataEnums.h"
#include "stage/Enemy.h"

class Box : public Enemy, public IObjectable {
public:
    ItemDropType itemDropType = ItemDropType::All;
    bool isBreak = false;

    bool OnPlayerHit(float _damage, bool _isCritical) override;
    void GetItem();

protected:
    // A box has no animator, body or stopwatch of its own, and does not join the physics-step list.
    void Awake() override {}
    void OnEnable() override;
    void OnDisable() override {}
};
