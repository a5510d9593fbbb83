#pragma once
// Homing dagger: chases the nearest monster and, after each contact, a fresh monster near the
// contact point, up to boundsCount bounces; flying without a target for 3 s ends it.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class Player;

class DaggerSkill4 : public SkillEffector, public IUpdateable {
public:
    static constexpr float SEARCH_RADIUS = 4.0f;
    static constexpr float FREE_FLIGHT_TIME = 3.0f;

    int boundsCount = 3;
    int currentCount = 0;
    ef::Transform* targetTf = nullptr;
    Player* _currentPlayer = nullptr;
    float daggerSpeed = 0;
    float addTime = 0;
    ef::Transform* playerTf = nullptr;
    Enemy* targetEnemy = nullptr;
    ef::Vector2 direction{};

    void OnEnable() override;
    void OnDisable() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void CheckEnemy(ef::Vector3 _targetPos);
    void ReturnObject() override;

private:
    bool returned_ = false;
    bool registered_ = false;
};
