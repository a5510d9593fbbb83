#pragma once
// The evolved axe: sized once at launch, and every monster it hits is knocked back away from it.
#include "skills/effectors/AxeSkill1.h"

class AxeSkill2 : public AxeSkill1 {
public:
    float knockBackPower = 0; // template

    void EnemyHitAction(Enemy* _enemy) override;

protected:
    bool ScalesEveryFrame() const override { return false; }
};
