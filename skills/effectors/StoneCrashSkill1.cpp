/*
 * Places a stone near the hero and deals damage while its collider is enabled. Action applies the
 * skill range and the position, then the two animation events open and close the collider, the
 * second also returning the object. PlaceRoot is static and shared by the other stone skills.
 */
#include "skills/effectors/StoneCrashSkill1.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"

namespace {
ef::Register<StoneCrashSkill1> reg("StoneCrashSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("myCol", &StoneCrashSkill1::myCol);
    r.Field("creationRange", &StoneCrashSkill1::creationRange);
});
} // namespace

void StoneCrashSkill1::PlaceRoot(ef::Transform* root, float radius) {
    Player* hero = CurrentPlayer();
    if (!root || !hero) return;
    const ef::Vector3 p = ExtentionMethod::GetCircleRandomPosition2D(hero->transform()->position(), radius);
    // A drawn point of (1, 2) puts the root at (5, 16), with z forced to 0.
    root->set_position(ef::Vector3{p.x + ROOT_OFFSET_X, p.y + ROOT_OFFSET_Y, 0});
}

void StoneCrashSkill1::Awake() {
    SkillEffector::Awake();
    if (!childTf && transform()->childCount() > 0) childTf = transform()->GetChild(0);
}

void StoneCrashSkill1::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    ApplySkillRange(childTf);
    PlaceRoot(myTrans, creationRange);
}

void StoneCrashSkill1::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
    PlaySkillSound(Sounds::StoneCrashSound);
}

void StoneCrashSkill1::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    ReturnObject();
}

void StoneCrashSkill1::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void StoneCrashSkill1::OnDisable() {
    // Covers a stone disabled mid-window, which would otherwise keep its collider enabled for the
    // next launch.
    if (myCol) myCol->set_enabled(false);
}
