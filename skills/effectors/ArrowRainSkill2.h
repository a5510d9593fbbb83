#pragma once
// A single arrow-rain strike centred on the hero. Its strike animation starts by itself when the
// object is activated; the close of the hit window ends it.
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class ArrowRainSkill2 : public SkillEffector, public IUpdateable {
public:
    ef::Transform* playerTf = nullptr;
    ef::BoxCollider2D* myBox2D = nullptr;

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EndEvent();
    void OnDisable() override;

private:
    bool registered_ = false;
    bool returned_ = false;
};
