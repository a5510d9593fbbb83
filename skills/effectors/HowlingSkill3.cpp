#include "skills/effectors/HowlingSkill3.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "stage/Enemy.h"

namespace {
ef::Register<HowlingSkill3> reg("HowlingSkill3", [](auto& r) {
    r.template Base<HowlingSkill1>();
    r.Field("tickTime", &HowlingSkill3::tickTime);
});
} // namespace

void HowlingSkill3::Action(const nlohmann::json* param) {
    slowTargetList.clear();
    slowTargetList.reserve(64);
    HowlingSkill1::Action(param);
}

void HowlingSkill3::Track(ef::Collider2D* other) {
    Enemy* enemy = EnemyOf(other);
    if (enemy && std::find(slowTargetList.begin(), slowTargetList.end(), enemy) == slowTargetList.end())
        slowTargetList.push_back(enemy);
}

// A monster slowed on its first touch is listed at once, so that leaving lifts the slow even when it
// leaves before the contact has continued for a step.
void HowlingSkill3::OnTriggerEnter2D(ef::Collider2D* other) {
    Track(other);
    BaseContactRule(other);
}

void HowlingSkill3::OnTriggerStay2D(ef::Collider2D* other) {
    Track(other);
    BaseContactRule(other);
}

void HowlingSkill3::OnTriggerExit2D(ef::Collider2D* other) {
    Enemy* enemy = EnemyOf(other);
    if (!enemy) return;
    // The monster stays listed; only its slow is lifted.
    if (std::find(slowTargetList.begin(), slowTargetList.end(), enemy) != slowTargetList.end()) enemy->EndSlowDown();
}

void HowlingSkill3::EnemyHitAction(Enemy* _enemy) {
    StandardHit(_enemy);
    // Each hit renews the slow.
    if (baseSkill) _enemy->StartSlowDown(baseSkill->EMoveSpeed);
}
