#pragma once
// Shields turning around the hero by animation for the skill's duration; every new contact with a
// monster is a hit (no hit list), so a monster standing in the path is hit on each pass. One effector
// per launch; its animator shows the skill level.
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

class ShieldSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* LEVEL_PARAMETER = "CurrentLevel";

    ef::Animator* rotationAnim = nullptr; // template: the turning part
    int LEVEL_ID;
    ef::Transform* targetTf = nullptr;
    float addTime = 0;

    ShieldSkill1();
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void OnDisable() override;

protected:
    // What the two shield classes share: size, speed, follow the hero, run for the duration.
    void StartTurning();

private:
    bool registered_ = false;
    bool running_ = false;
};
