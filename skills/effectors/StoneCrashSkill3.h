#pragma once
// A stone strikes and leaves a lava pool for about two seconds that hits each monster once per
// second with the template's flat lava damage (the impact deals it too).
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

namespace ef {
class BoxCollider2D;
class CircleCollider2D;
} // namespace ef

class StoneCrashSkill3 : public SkillEffector, public IUpdateable {
public:
    ef::BoxCollider2D* myBoxCol = nullptr;       // template: impact
    ef::CircleCollider2D* myCircleCol = nullptr; // template: lava
    float lavaDamage = 30;                       // template
    float creationRange = 3;                     // template
    ef::Transform* childTf = nullptr;
    bool isFirstAttack = true;
    float time = 0;

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EnemyHitAction(Enemy* _enemy) override;
    void MainUpdate(float deltaTime) override;
    void OnDisable() override;

private:
    bool registered_ = false;
    bool running_ = false;
};
