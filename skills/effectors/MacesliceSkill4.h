#pragma once
// A slash that flies horizontally from the hero towards the side the hero last moved towards, at the
// table speed (no projectile-speed bonus), for 5 seconds; each monster is hit once.
#include "engine/core/Math.h"
#include "skills/effectors/MaceEffector.h"

class MacesliceSkill4 : public MaceEffector {
public:
    static constexpr float FLIGHT_TIME = 5.0f;

    ef::Vector3 targetDirection{};
    float time = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;

private:
    ef::Vector2 flightPos_{};
};
