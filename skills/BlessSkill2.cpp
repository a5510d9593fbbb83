/*
 * Puts up a barrier that strikes the enemies around it when its animation ends. Action attaches it
 * and sets the radius; OnAnimEndedCallBack then queries that circle, hits the enemies found and
 * finishes through EndEvent.
 */
#include "skills/BlessSkill2.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "stage/Enemy.h"

namespace {
ef::Register<BlessSkill2> reg("BlessSkill2", [](auto& r) {
    r.template Base<BlessSkill1>();
    r.Field("enemyLayerMask", &BlessSkill2::enemyLayerMask);
});

// Query results, reused by every break.
std::vector<ef::Collider2D*>& Scratch() {
    // Shared by all instances; each query replaces the previous results.
    static std::vector<ef::Collider2D*> v = [] { std::vector<ef::Collider2D*> s; s.reserve(64); return s; }();
    return v;
}
} // namespace

void BlessSkill2::Action(const nlohmann::json*) {
    if (!AttachBarrier()) return;
    attackRadius = ATTACK_RADIUS;
}

void BlessSkill2::OnAnimEndedCallBack() {
    // A callback arriving after the return must not strike again.
    if (returned_) return;
    auto& hits = Scratch();
    const ef::Vector3 p = myTrans->position();
    ef::Physics2D::OverlapCircleAll(ef::Vector2{p.x, p.y}, attackRadius, enemyLayerMask, hits);
    // Hits may kill and return monsters; walk a stable count.
    const std::size_t n = hits.size();
    for (std::size_t i = 0; i < n && i < hits.size(); ++i) {
        ef::Collider2D* c = hits[i];
        // An earlier hit in this loop may have invalidated this collider.
        if (!ef::IsValid(c)) continue;
        Enemy* enemy = c->GetComponent<Enemy>();
        // The collider may sit on a child object of the enemy.
        if (!enemy) enemy = c->gameObject()->GetComponentInParent<Enemy>();
        if (enemy) StandardHit(enemy);
    }
    EndEvent();
}
