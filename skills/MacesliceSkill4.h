#pragma once
// A slash that flies horizontally from the hero towards the side the hero last moved towards, at the
// table speed (no projectile-speed bonus), for 5 seconds; each monster is hit once.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class MacesliceSkill4 : public SkillEffector, public IUpdateable {
public:
    static constexpr float FLIGHT_TIME = 5.0f;

    ef::Vector3 targetDirection{};
    float time = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void OnDisable() override;

private:
    bool registered_ = false;
    bool running_ = false;
    ef::Vector2 flightPos_{};
};
