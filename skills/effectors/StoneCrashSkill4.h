#pragma once
// A stone strikes within a fixed radius of 2 around the hero; the whole stone is scaled. One hit
// window; closing it returns the stone.
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class StoneCrashSkill4 : public SkillEffector {
public:
    static constexpr float CREATE_RADIUS = 2.0f;

    ef::BoxCollider2D* myCol = nullptr; // template

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnDisable() override;

private:
    // The first child, laid out against the root's scale so that the stone lands on the drawn point.
    ef::Transform* layoutTf_ = nullptr;
};
