#pragma once
// Slows every monster on screen for the skill's duration: monsters walking out regain their speed,
// walking back in are slowed again; at the end every slow it gave is lifted.
#include <vector>

#include "app/UpdateInterfaces.h"
#include "engine/core/Object.h"
#include "skills/SkillEffector.h"

namespace ef { class Camera; }

class WebSkill3 : public SkillEffector, public IUpdateable {
public:
    ef::Camera* targetCamera = nullptr; // template, else the stage camera
    ef::Transform* playerTf = nullptr;
    ef::Transform* myTf = nullptr;
    float addTime = 0;
    const std::vector<Enemy*>* enemyList = nullptr; // the monster manager's spawned monsters
    // Monsters currently slowed by it; handles, since only the ones that still exist are released.
    std::vector<ef::Handle<Enemy>> applySlowDownEnemyList;

    WebSkill3();
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnSkill();
    void EndEvent();
    void EnemyHitAction(Enemy* _enemy) override;
    void OnDisable() override;

private:
    bool IsListed(const Enemy* _enemy) const;
    bool registered_ = false;
    bool running_ = false;
};
