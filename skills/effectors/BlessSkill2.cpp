/*
 * Turns the end of the barrier's break animation into an area hit around the barrier, then ends it
 * as BlessSkill1 does.
 */
#include "skills/effectors/BlessSkill2.h"


#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "stage/Enemy.h"

namespace {
ef::Register<BlessSkill2> reg("BlessSkill2", [](auto& r) {
    r.template Base<BlessSkill1>();
    r.Field("enemyLayerMask", &BlessSkill2::enemyLayerMask);
});

} // namespace

void BlessSkill2::Action(const nlohmann::json*) {
    if (!AttachBarrier()) return;
    attackRadius = ATTACK_RADIUS;
}

void BlessSkill2::OnAnimEndedCallBack() {
    // EndEvent has the same guard, but without this one a repeated callback would hit the monsters
    // again.
    if (returned_) return;
    const ef::Vector3 p = myTrans->position();
    ForEachEnemyInCircle(ef::Vector2{p.x, p.y}, attackRadius, enemyLayerMask, [this](Enemy* enemy) { StandardHit(enemy); });
    EndEvent();
}
