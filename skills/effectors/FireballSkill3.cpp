/*
 * Launches a fireball with the aim shared through FireballSkill1 and moves it from the scheduler's
 * updates until its flight time is used up. Contacts only deal damage and never end the flight.
 */
#include "skills/effectors/FireballSkill3.h"

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "skills/effectors/FireballSkill1.h"

namespace {
ef::Register<FireballSkill3> reg("FireballSkill3", [](auto& r) { r.template Base<SkillEffector>(); });
} // namespace

void FireballSkill3::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    direction = FireballSkill1::Aim(*this, false);
    returned_ = false;
    // Taken after Aim, which has just moved the fireball to the hero; read earlier, the flight
    // would start from the old place.
    flightPos_ = myTrans->position();
    // Registered once for the object's life (see FireballSkill1::RegisterUpdate).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
    addTime = 0;
}

void FireballSkill3::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    if (addTime >= FLIGHT_TIME) {
        returned_ = true;
        ReturnObject(); // idle in the scheduler until the next launch
        return;
    }
    // The position is summed up here because the body follows MovePosition only at physics steps,
    // and updates between them would otherwise lose their distance.
    flightPos_ += direction * (baseSkill->CalculateBulletSpeedFigure() * deltaTime);
    if (rigid) rigid->MovePosition(flightPos_);
    else myTrans->set_position(ef::Vector3{flightPos_.x, flightPos_.y, myTrans->position().z});
    addTime += deltaTime;
}

void FireballSkill3::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

