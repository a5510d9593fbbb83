#pragma once
// The evolved arrow rain: ArrowRainSkill1 without sounds, rolling a dice at every strike window.
#include "skills/effectors/ArrowRainSkill1.h"

class ArrowRainSkill3 : public ArrowRainSkill1 {
public:
    float applyHoldingTime = 0;
    int oneMoreChancePercent = 0; // template, 0 to 100

    void EnemyHitAction(Enemy* _enemy) override;
    void AttackAnimOnEvent() override;
    // A whole number from 1 to 100; at most oneMoreChancePercent adds a second to applyHoldingTime.
    void DiceRoll();

protected:
    void OnLaunchStrike() override;
    void OnNextStrike() override;
};
