#include "skills/effectors/MacesliceSkill4.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"

namespace {
ef::Register<MacesliceSkill4> reg("MacesliceSkill4", [](auto& r) { r.template Base<MaceEffector>(); });
} // namespace

void MacesliceSkill4::Action(const nlohmann::json*) {
    Player* hero = BeginLaunch();
    if (!hero) return;
    targetDirection = SideOf(RecentDirectionOf(hero));
    ApplySkillRange();
    myTrans->set_position(hero->transform()->position());
    flightPos_ = myTrans->position();
    time = 0;
    StartRunning();
    ExtentionMethod::FaceDirection(myTrans, targetDirection);
}

void MacesliceSkill4::MainUpdate(float deltaTime) {
    if (!IsRunning() || !isActiveAndEnabled() || !baseSkill) return;
    time += deltaTime;
    if (time >= FLIGHT_TIME) {
        time = 0;
        EndLaunch();
        return;
    }
    // The table speed: the projectile-speed bonus does not reach the slash.
    flightPos_ += ef::Vector2{targetDirection.x, targetDirection.y} * (baseSkill->basicInfo.Speed * deltaTime);
    // The body only reaches a MovePosition target at the next physics step; the flight is kept here.
    if (rigid) rigid->MovePosition(flightPos_);
    else myTrans->set_position(ef::Vector3{flightPos_.x, flightPos_.y, myTrans->position().z});
}
