#pragma once
// A piercing fireball: flies from the hero towards a random nearby monster for 5 s and damages every
// monster it passes once.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class FireballSkill3 : public SkillEffector, public IUpdateable {
public:
    static constexpr float FLIGHT_TIME = 5.0f;

    ef::Vector2 direction{};
    float addTime = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;

private:
    ef::Vector2 flightPos_{};
    bool registered_ = false;
    bool returned_ = false;
};
