#pragma once
// A permanent aura on the hero: launched once (the skill never launches again), it keeps the size it
// had at launch and hits each monster inside once per timer period (1 s) while the contact lasts.
#include <memory>

#include "skills/SkillEffector.h"

class MyTimer;

class HowlingSkill1 : public SkillEffector {
public:
    static constexpr float ONE_SECOND = 1.0f;

    ef::Transform* playerTf = nullptr;
    std::unique_ptr<MyTimer> oneSecTimer;

    HowlingSkill1();
    ~HowlingSkill1() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void Init();
    void StartAttackTimer();
    // The same start, by the name the slowing aura uses.
    void OneSecTimerStart() { StartAttackTimer(); }
    void OneSecTimer_Elapsed();
    void OnTriggerStay2D(ef::Collider2D* other) override;
    void EnemyHitAction(Enemy* _enemy) override;
    // Deactivated (its skill evolved, or back in the pool): the hit clock stops with the aura.
    void OnDisable() override;

protected:
    // The timer period (HowlingSkill3 sets it from the template).
    virtual float TimerPeriod() const { return ONE_SECOND; }
};
