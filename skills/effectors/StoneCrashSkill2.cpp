/*
 * Runs one stone through repeated collider windows. The on and off events may alternate several
 * times, each off event emptying hitList so the next window can hit the same monsters, and neither
 * returns the object. That is left to EndEvent, which is registered by name for the animation to
 * call.
 */
#include "skills/effectors/StoneCrashSkill2.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/effectors/StoneCrashSkill1.h"

namespace {
ef::Register<StoneCrashSkill2> reg("StoneCrashSkill2", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("myCol", &StoneCrashSkill2::myCol);
    r.Field("createPosRadius", &StoneCrashSkill2::createPosRadius);
    r.Method("EndEvent", &StoneCrashSkill2::EndEvent);
});
} // namespace

void StoneCrashSkill2::Awake() {
    SkillEffector::Awake();
    if (!childTf && transform()->childCount() > 0) childTf = transform()->GetChild(0);
}

void StoneCrashSkill2::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    returned_ = false;
    ApplySkillRange(childTf);
    StoneCrashSkill1::PlaceRoot(myTrans, createPosRadius);
}

void StoneCrashSkill2::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
}

void StoneCrashSkill2::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    // Each impact is a new window.
    hitList.clear();
}

void StoneCrashSkill2::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void StoneCrashSkill2::EndEvent() {
    // A second EndEvent in the same launch stops here, so the object is returned once; Action
    // clears the flag.
    if (returned_) return;
    returned_ = true;
    if (myCol) myCol->set_enabled(false);
    ReturnObject();
}

void StoneCrashSkill2::OnDisable() {
    if (myCol) myCol->set_enabled(false);
}
