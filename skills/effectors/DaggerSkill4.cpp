/*
 * Steers a dagger by setting its body's velocity on each scheduler update, towards targetEnemy
 * while there is one and straight on otherwise. A contact deals the damage, then CheckEnemy looks
 * around the dagger for the next monster. It either sets a new targetEnemy or returns the dagger,
 * so only a launch that found no live monster flies free. OnEnable has to run before a launch,
 * because it clears the returned_ flag that stops updates and contacts.
 */
#include "skills/effectors/DaggerSkill4.h"


#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "stage/Enemy.h"

namespace {
ef::Register<DaggerSkill4> reg("DaggerSkill4", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("boundsCount", &DaggerSkill4::boundsCount);
});

} // namespace

void DaggerSkill4::OnEnable() {
    returned_ = false;
    addTime = 0;
    // Registered once for the object's life and idle while pooled: the scheduler merges additions
    // before removals at the next frame, so a copy deactivated and taken again within one frame
    // (a pool filled and drawn from at once) would otherwise lose its registration.
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

// Drops the pointer so that a pooled dagger does not hold on to a monster that may be gone by its
// next launch.
void DaggerSkill4::OnDisable() { targetEnemy = nullptr; }

void DaggerSkill4::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    _currentPlayer = hero;
    playerTf = hero->transform();
    currentCount = 0;
    ApplySkillRange();
    targetEnemy = hero->GetCloseEnemy();
    if (targetEnemy && targetEnemy->isDie) targetEnemy = nullptr;
    const ef::Vector3 hp = playerTf->position();
    myTrans->set_position(ef::Vector3{hp.x, hp.y, 0});
    ef::Vector3 targetPoint;
    if (targetEnemy) {
        targetTf = targetEnemy->transform();
        targetPoint = targetTf->position();
    } else {
        const ef::Vector3 r = ef::Random::insideUnitSphere();
        const ef::Vector3 own = myTrans->position();
        // Only the x and y of the random point are used, which gives a planar direction to fly in
        // when there is no target.
        targetPoint = ef::Vector3{own.x + r.x, own.y + r.y, own.z};
    }
    daggerSpeed = baseSkill->CalculateBulletSpeedFigure();
    direction = Normalize2(ef::Vector2{targetPoint.x - hp.x, targetPoint.y - hp.y});
    TurnTowards(myTrans, direction);
}

void DaggerSkill4::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_) return;
    if (targetEnemy) {
        // Validity is tested before isDie, since a destroyed monster must not be read. The search
        // for a successor starts at the dagger, as there was no contact.
        if (!ef::IsValid(targetEnemy) || targetEnemy->isDie) {
            targetEnemy = nullptr;
            CheckEnemy(myTrans->position());
            return;
        }
        const ef::Vector3 own = myTrans->position();
        const ef::Vector3 tp = targetEnemy->transform()->position();
        direction = Normalize2(ef::Vector2{tp.x - own.x, tp.y - own.y});
    }
    if (rigid) rigid->set_velocity(direction * daggerSpeed);
    if (addTime > FREE_FLIGHT_TIME) {
        ReturnObject();
        return;
    }
    // Time counts only without a target, so a chase has no time limit of its own.
    if (!targetEnemy) addTime += deltaTime;
}

void DaggerSkill4::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy) return;
    targetEnemy = enemy;
    StandardHit(enemy);
    // A monster chosen by CheckEnemy is already listed, while one met by chance is not; listing it
    // here keeps the coming search from picking it again.
    if (!IsInHitList(enemy)) hitList.push_back(enemy);
    // Cleared first because CheckEnemy reads a non-null targetEnemy after its search as a
    // successful find.
    targetEnemy = nullptr;
    CheckEnemy(myTrans->position());
}

void DaggerSkill4::CheckEnemy(ef::Vector3 _targetPos) {
    // Bounces to the first live monster nearby it has not hit yet.
    const bool spent = currentCount > boundsCount;
    const int found = ForEachEnemyInCircle(ef::Vector2{_targetPos.x, _targetPos.y}, SEARCH_RADIUS, ENEMY_LAYER_MASK,
                                           [&](Enemy* enemy) {
        if (spent) return false;
        if (enemy->isDie || IsInHitList(enemy)) return true;
        // The pick is counted and listed when it is chosen, not when the dagger reaches it.
        currentCount += 1;
        hitList.push_back(enemy);
        targetEnemy = enemy;
        return false;
    });
    if (found == 0 || spent) {
        hitList.clear();
        currentCount = 0;
        ReturnObject();
        return;
    }
    // Monsters were in reach, but each was dead or already hit, so there is nowhere left to
    // bounce.
    if (!targetEnemy) ReturnObject();
}

void DaggerSkill4::ReturnObject() {
    if (returned_) return; // never twice
    returned_ = true;
    // A velocity set on the body lasts until it is changed, so it is zeroed before the dagger goes
    // back.
    if (rigid) rigid->set_velocity(ef::Vector2{0, 0});
    SkillEffector::ReturnObject();
}
