#pragma once
// A stone as StoneCrashSkill1 with several impact windows (each hits once); the animation event
// EndEvent returns it.
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class StoneCrashSkill2 : public SkillEffector {
public:
    ef::BoxCollider2D* myCol = nullptr; // template
    float createPosRadius = 3;         // template
    ef::Transform* childTf = nullptr;

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EnemyHitAction(Enemy* _enemy) override;
    void EndEvent();
    void OnDisable() override;

private:
    bool returned_ = false;
};
