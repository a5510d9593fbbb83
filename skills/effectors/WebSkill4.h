#pragma once
// A web as WebSkill1 that also weakens the monsters it catches (their attack).
#include "skills/effectors/WebSkill1.h"

class WebSkill4 : public WebSkill1 {
public:
    float debuffFigure = 0.5f; // template may set another value

    void EnemyHitAction(Enemy* _enemy) override;

protected:
    void OnLaunch() override;
};
