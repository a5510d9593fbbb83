#pragma once
// The spirit's bullet: flies a cubic Bezier curve in one second, then explodes where it stands,
// hurting every monster within the skill's size figure with the damage rolled when it was fired.
// Runs on SubUpdateManager's every-frame list while it is active.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

class BaseSkill;
namespace ef { class Transform; }

class SpiritBullet : public ef::Behaviour {
public:
    static constexpr const char* POOL_NAME = "Skill_Spirt_Bullet";
    static constexpr float FLIGHT_TIME = 1.0f;

    ef::Transform* myTrans = nullptr;
    float playerDamage = 0;
    float skillRange = 0;
    ef::LayerMask enemyLayerMask = 1 << 6; // template: layers the explosion reaches
    std::array<ef::Vector2, 4> points{};
    float addTime = 0;
    bool isCritical = false;
    bool isInit = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Init(const std::array<ef::Vector2, 4>& _points, BaseSkill* _baseSkill);
    void MainUpdate();
    void DrawTrajectory(float t, const std::array<ef::Vector2, 4>& _points);
    // The curve point at t (0..1).
    static ef::Vector2 Bezier(float t, const std::array<ef::Vector2, 4>& _points);

private:
    void Explode();
    bool listening_ = false;
};
