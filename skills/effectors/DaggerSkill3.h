#pragma once
// A spiral of daggers: for one revolution of a ring around the hero, every physics step emits
// firePos daggers outwards (the first one is this object itself). Each flies 5 s and hits every
// monster it passes once.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "skills/SkillEffector.h"

class Player;

class DaggerSkill3 : public SkillEffector, public IFixedUpdateable {
public:
    static constexpr float FLIGHT_TIME = 5.0f;

    ef::Transform* targetTf = nullptr;
    int firePos = 0;                 // template: daggers per emission
    float firePosRotationSpeed = 0;  // template: degrees per second the ring turns
    int rotationCount = 0;           // template; not read
    Player* player = nullptr;
    float deg = 0;
    bool isCanAttack = false;        // not read
    bool isFirst = false;
    int rotatedCount = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void MainFixedUpdata() override;
    void Init(DaggerSkill3* _daggerSkill3);
    void StartMove(ef::Vector3 _dir);
    ef::Routine MoveToTarget(ef::Vector3 _dir);
    void OnDisable() override;

private:
    bool fixedRegistered_ = false;
};
