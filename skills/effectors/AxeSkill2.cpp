/*
 * Adds a knockback to the axe's normal hit, pushing the monster away from the axe's position at
 * that moment.
 */
#include "skills/effectors/AxeSkill2.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "stage/Enemy.h"

namespace {
ef::Register<AxeSkill2> reg("AxeSkill2", [](auto& r) {
    r.template Base<AxeSkill1>();
    r.Field("knockBackPower", &AxeSkill2::knockBackPower);
});
} // namespace

void AxeSkill2::EnemyHitAction(Enemy* _enemy) {
    if (!_enemy) return;
    AxeSkill1::EnemyHitAction(_enemy);
    ef::Transform* t = _enemy->tr ? _enemy->tr : _enemy->transform();
    // Unit length leaves the strength to knockBackPower alone: an offset of (3, 4, 0) gives (0.6,
    // 0.8).
    const ef::Vector3 d = Normalize3(t->position() - myTrans->position());
    _enemy->KnockBack(ef::Vector2{d.x, d.y}, knockBackPower);
}
