#pragma once
// An axe thrown from the hero by one physics push upwards and to a random side; gravity brings it
// down. It turns to face its motion, hits every monster it passes once, and ends after the
// template's holdingTime. AxeSkill1 takes the size figure every frame; the others once at launch.
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

class AxeSkill1 : public SkillEffector, public IUpdateable {
public:
    float addForceUp = 0;      // template: upward push
    float offsetAddForceX = 0; // template: largest sideways push
    float holdingTime = 0;     // template: seconds before the axe ends
    float addTime = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnDisable() override;

protected:
    // True for the class that follows the size figure while it flies.
    virtual bool ScalesEveryFrame() const { return true; }

private:
    bool registered_ = false;
    bool returned_ = false;
};
