#include "skills/MacesliceSkill4.h"

#include "app/UpdateManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "skills/ExtentionMethod.h"
#include "stage/JoyStick_Orvix.h"

namespace {
ef::Register<MacesliceSkill4> reg("MacesliceSkill4", [](auto& r) { r.template Base<SkillEffector>(); });
} // namespace

void MacesliceSkill4::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    hitList.clear();
    const ef::Vector3 recent = hero->joystick ? hero->joystick->RecentDirection : ef::Vector3{};
    targetDirection = recent.x >= 0 ? ef::Vector3{1, 0, 0} : ef::Vector3{-1, 0, 0};
    ApplySkillRange();
    myTrans->set_position(hero->transform()->position());
    flightPos_ = myTrans->position();
    time = 0;
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
    ExtentionMethod::FaceDirection(myTrans, targetDirection);
}

void MacesliceSkill4::MainUpdate(float deltaTime) {
    if (!running_ || !isActiveAndEnabled() || !baseSkill) return;
    time += deltaTime;
    if (time >= FLIGHT_TIME) {
        time = 0;
        running_ = false;
        ReturnObject();
        hitList.clear();
        return;
    }
    // The table speed: the projectile-speed bonus does not reach the slash.
    flightPos_ += ef::Vector2{targetDirection.x, targetDirection.y} * (baseSkill->basicInfo.Speed * deltaTime);
    // The body only reaches a MovePosition target at the next physics step; the flight is kept here.
    if (rigid) rigid->MovePosition(flightPos_);
    else myTrans->set_position(ef::Vector3{flightPos_.x, flightPos_.y, myTrans->position().z});
}

void MacesliceSkill4::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    StandardHit(enemy);
    hitList.push_back(enemy);
}

void MacesliceSkill4::OnDisable() { running_ = false; }
