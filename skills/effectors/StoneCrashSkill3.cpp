/*
 * Runs a stone in two phases that share EnemyHitAction and hitList. The impact collider is open
 * between the two animation events and deals the skill's attack figure; the off event then swaps
 * in the circle collider, clears isFirstAttack and starts the clock in MainUpdate. That clock
 * empties hitList at whole seconds so the lava can hit again, and finally returns the object.
 */
#include "skills/effectors/StoneCrashSkill3.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "app/UpdateManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/effectors/StoneCrashSkill1.h"
#include "stage/Enemy.h"

namespace {
ef::Register<StoneCrashSkill3> reg("StoneCrashSkill3", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("myBoxCol", &StoneCrashSkill3::myBoxCol);
    r.Field("myCircleCol", &StoneCrashSkill3::myCircleCol);
    r.Field("lavaDamage", &StoneCrashSkill3::lavaDamage);
    r.Field("creationRange", &StoneCrashSkill3::creationRange);
});
} // namespace

void StoneCrashSkill3::Awake() {
    SkillEffector::Awake();
    if (!childTf && transform()->childCount() > 0) childTf = transform()->GetChild(0);
}

void StoneCrashSkill3::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    ApplySkillRange(childTf);
    time = 0;
    isFirstAttack = true;
    // Holds the clock still until AttackAnimOffEvent, so the length of the impact animation does
    // not eat into the lava's time.
    running_ = false;
    if (myBoxCol) myBoxCol->set_enabled(false);
    if (myCircleCol) myCircleCol->set_enabled(false);
    StoneCrashSkill1::PlaceRoot(myTrans, creationRange);
}

void StoneCrashSkill3::AttackAnimOnEvent() {
    hitList.clear();
    if (myBoxCol) myBoxCol->set_enabled(true);
}

void StoneCrashSkill3::AttackAnimOffEvent() {
    if (myBoxCol) myBoxCol->set_enabled(false);
    // The impact is over: from now on contacts are with the lava and take its flat damage.
    isFirstAttack = false;
    // Enabled after isFirstAttack is cleared, so a contact made by this collider is handled as
    // lava. hitList is kept, so a monster the impact struck stays listed until the first whole
    // second.
    if (myCircleCol) myCircleCol->set_enabled(true);
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void StoneCrashSkill3::EnemyHitAction(Enemy* _enemy) {
    if (!baseSkill) return;
    if (isFirstAttack) {
        const float damage = baseSkill->CalculateAttackFigure();
        char line[48];
        std::snprintf(line, sizeof line, "is First : %g", static_cast<double>(damage));
        ef::Log::Debug(line);
        _enemy->OnPlayerHit(damage, baseSkill->bCritical);
        return;
    }
    // The lava's flat damage, never critical.
    _enemy->OnPlayerHit(lavaDamage, false);
}

void StoneCrashSkill3::MainUpdate(float deltaTime) {
    if (!running_ || !isActiveAndEnabled() || isFirstAttack) return;
    const float t0 = time;
    time += deltaTime;
    // Tests the time before this tick, truncated, so it means at least 2 s: with ticks of 0.5 s,
    // hitList is emptied on reaching 1.0 and 2.0, and the following tick returns the object.
    if (static_cast<int>(t0) > 1) {
        running_ = false;
        ReturnObject();
        return;
    }
    // A new window each time the clock passes a whole second.
    if (static_cast<int>(t0) != static_cast<int>(time)) hitList.clear();
}

void StoneCrashSkill3::OnDisable() {
    running_ = false;
    if (myBoxCol) myBoxCol->set_enabled(false);
    if (myCircleCol) myCircleCol->set_enabled(false);
}
