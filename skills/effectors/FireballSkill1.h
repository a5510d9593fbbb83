#pragma once
// A fireball thrown from the hero at a random nearby monster. Each monster it touches sets off an
// explosion around that monster; after PenetRate explosions or 5 s it burns out (end animation)
// and goes back to the pool when that animation has finished.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "skills/SkillEffector.h"

class FireballSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr float FLIGHT_TIME = 5.0f;
    static constexpr const char* END_TRIGGER = "End";
    static constexpr const char* END_STATE = "Skill_Fireball01_end";

    float addTime = 0;
    int hitCount = 0;
    int FIREBALL_END_ID;
    bool isEnd = false;
    ef::Vector2 direction{};
    float skillRange = 0;
    ef::LayerMask enemyLayerMask = ENEMY_LAYER_MASK; // template: layers the explosion reaches

    FireballSkill1();
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnAnimEndedCallBack() override;
    void EndEvent();

    // The aim every fireball shares: from the hero, scaled, towards a random monster within reach
    // (or a random point within 1 unit of the hero), turned so that its local down axis leads.
    // Answers the planar flight direction; `between` runs after scaling, before the target point.
    static ef::Vector2 Aim(SkillEffector& fireball, bool playSound, void (*between)(SkillEffector&) = nullptr);

protected:
    // Action without the aim: shared with the barrage fireball.
    void StartFlight(ef::Vector2 dir);
    void RegisterUpdate();
    // Where the flight stands; the body only reaches a MovePosition target at the next physics step.
    ef::Vector2 flightPos_{};

private:
    bool registered_ = false;
    bool returned_ = false;
};

