#pragma once
// An arrow rain centred on the hero: strikes at launch and then once a second for the skill's
// duration. Each strike's animation opens and closes a hit window (the box trigger), in which every
// monster inside is hit once - also one already standing there when the window opens.
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class ArrowRainSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* ATTACK_TRIGGER = "OnAttack";
    static constexpr float START_TIME = -0.5f;

    ef::Transform* playerTf = nullptr;
    float addTime = START_TIME;
    int nextAddTime = 1;
    bool isEnd = false;
    int ATTACK_ID;
    ef::BoxCollider2D* myBoxCol = nullptr;

    ArrowRainSkill1();
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnTriggerStay2D(ef::Collider2D* other) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EndEvent();
    void OnDisable() override;

protected:
    // Hooks of the variants: the sound and log of a strike.
    virtual void OnLaunchStrike();
    virtual void OnNextStrike();
    // A strike was fired and its window has not closed yet.
    bool striking_ = false;

private:
    // Fires the strike animation and opens a new hit list.
    void Strike();
    bool registered_ = false;
    bool returned_ = false;
};
