/*
 * Launches a dagger from the hero towards the monster GetCloseEnemy answers, or in a random
 * direction without one, and moves it in a coroutine while physics contacts deal the damage. The
 * flight ends in MoveToTarget after FLIGHT_TIME or in OnTriggerEnter2D once enough hits are
 * counted, both through ReturnObject. The contacts share hitList, currentCount and isCanAttack as
 * their pierce state.
 */
#include "skills/effectors/DaggerSkill1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "stage/Enemy.h"

namespace {
ef::Register<DaggerSkill1> reg("DaggerSkill1", [](auto& r) { r.template Base<SkillEffector>(); });
} // namespace

void DaggerSkill1::Action(const nlohmann::json*) {
    isCanAttack = true;
    currentCount = 0;
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    const ef::Vector3 P = hero->transform()->position();
    Enemy* target = hero->GetCloseEnemy();
    ApplySkillRange();
    ef::Vector3 targetPoint;
    if (target) {
        targetPoint = target->transform()->position();
        target->targeting = true;
    } else {
        const ef::Vector2 c = ef::Random::insideUnitCircle();
        targetPoint = ef::Vector3{P.x + c.x, P.y + c.y, P.z};
    }
    myTrans->set_position(P);
    const ef::Vector3 d = Normalize3(targetPoint - P);
    TurnTowards(myTrans, d);
    StartCoroutine(MoveToTarget(d));
}

ef::Routine DaggerSkill1::MoveToTarget(ef::Vector3 _dir) {
    Register();
    float time = 0;
    // The flight position is kept here: the body only reaches a MovePosition target at the next
    // physics step, and frames without a step must not lose their share of the flight.
    ef::Vector2 pos = myTrans->position();
    co_await ef::NextFrame{};
    for (;;) {
        // Read anew each frame, so a change of the skill's bullet speed acts in mid-flight;
        // without a skill the dagger stands still until its time is up.
        speed = baseSkill ? baseSkill->CalculateBulletSpeedFigure() : 0.0f;
        const float dt = ef::Time::deltaTime();
        time += dt;
        pos += ef::Vector2{_dir.x, _dir.y} * (speed * dt);
        if (rigid) rigid->MovePosition(pos);
        else myTrans->set_position(ef::Vector3{pos.x, pos.y, myTrans->position().z});
        if (time >= FLIGHT_TIME) {
            UnRegister();
            ReturnObject();
            co_return;
        }
        co_await ef::NextFrame{};
    }
}

void DaggerSkill1::OnDisable() {
    // A dagger ended by its pierce limit leaves the skill's registry too, so it cannot grow without end.
    UnRegister();
}

void DaggerSkill1::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!isActiveAndEnabled() || !baseSkill) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy) return;
    if (!IsInHitList(enemy)) {
        if (!isCanAttack) return;
        const float damage = baseSkill->CalculateAttackFigure();
        // A hit that OnPlayerHit refuses is neither listed nor counted, so it costs no pierce and
        // the monster can be tried again on a later contact. With PenetRate 2, the second accepted
        // hit brings currentCount to 2 and returns the dagger.
        if (enemy->OnPlayerHit(damage, baseSkill->bCritical)) {
            PlaySkillSound(Sounds::DaggerEffectSound);
            hitList.push_back(enemy);
            currentCount += 1;
        }
    }
    if (currentCount >= baseSkill->PenetRate) {
        // The list is emptied next, so this flag is what keeps further contacts from dealing
        // damage until Action sets it again.
        isCanAttack = false;
        hitList.clear();
        currentCount = 0;
        ReturnObject();
    }
}
