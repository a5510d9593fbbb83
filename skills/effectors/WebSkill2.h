#pragma once
// A web as WebSkill1 that stops the monsters it catches instead of slowing them.
#include "skills/effectors/WebSkill1.h"

class WebSkill2 : public WebSkill1 {
public:
    void EnemyHitAction(Enemy* _enemy) override;

protected:
    void OnLaunch() override;
};
