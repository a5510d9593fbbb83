#pragma once
// Dagger thrown straight at the nearest monster; pierces up to the skill's PenetRate monsters.
#include "engine/core/Routine.h"
#include "skills/SkillEffector.h"

class DaggerSkill1 : public SkillEffector {
public:
    static constexpr float FLIGHT_TIME = 5.0f;

    int currentCount = 0;
    float speed = 0;
    bool isCanAttack = false;

    void Action(const nlohmann::json* param = nullptr) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    ef::Routine MoveToTarget(ef::Vector3 _dir);
    void OnDisable() override;
};
