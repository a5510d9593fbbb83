#pragma once
// The aura as HowlingSkill1 with a template-set period; every monster it damages is slowed (each hit
// renews the slow) until it leaves the aura.
#include <vector>

#include "skills/effectors/HowlingSkill1.h"

class HowlingSkill3 : public HowlingSkill1 {
public:
    std::vector<Enemy*> slowTargetList; // every monster the aura has touched
    float tickTime = 0.7f;              // template: timer period in seconds

    void Action(const nlohmann::json* param = nullptr) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void OnTriggerStay2D(ef::Collider2D* other) override;
    void OnTriggerExit2D(ef::Collider2D* other) override;
    void EnemyHitAction(Enemy* _enemy) override;

private:
    // Lists a monster the aura touches (once).
    void Track(ef::Collider2D* other);

protected:
    float TimerPeriod() const override { return tickTime; }
};
