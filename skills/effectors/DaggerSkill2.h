#pragma once
// Dagger thrown at the nearest monster that explodes on the first living monster it touches,
// hurting everything within radius 1; the explosion animation's end returns it.
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "skills/SkillEffector.h"

class DaggerSkill2 : public SkillEffector {
public:
    static constexpr float FLIGHT_TIME = 2.0f;
    static constexpr float EXPLOSION_RADIUS = 1.0f;

    ef::Vector3 targetPos{};
    bool isMove = false;
    int Explosion_ID;
    ef::RoutineId explosionCo = 0;
    float applySpeed = 0;

    DaggerSkill2();
    void Action(const nlohmann::json* param = nullptr) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    ef::Routine MoveToTarget(ef::Vector3 _targetPos);
    ef::Routine ExplosionAnim();
    void Explosion();
    void OnDisable() override;

private:
    // Fires the trigger and starts the end watch unless it already runs.
    void StartExplosion();
};
