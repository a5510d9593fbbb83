#include "skills/effectors/DaggerSkill2.h"


#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "stage/Enemy.h"

namespace {
ef::Register<DaggerSkill2> reg("DaggerSkill2", [](auto& r) { r.template Base<SkillEffector>(); });

constexpr const char* EXPLOSION_TRIGGER = "Explosion";
constexpr const char* EXPLOSION_STATE = "Explosion";

} // namespace

DaggerSkill2::DaggerSkill2() : Explosion_ID(ef::Animator::StringToHash(EXPLOSION_TRIGGER)) {}

void DaggerSkill2::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    myTrans->set_position(hero->transform()->position());
    ApplySkillRange();
    if (Enemy* target = hero->GetCloseEnemy()) {
        targetPos = target->transform()->position();
    } else {
        // Nothing to aim at: the dagger flies the way the hero faces.
        targetPos = myTrans->position() + hero->FacingDirection();
    }
    const ef::Vector3 d = Normalize3(targetPos - myTrans->position());
    TurnTowards(myTrans, d);
    StartCoroutine(MoveToTarget(targetPos));
}

ef::Routine DaggerSkill2::MoveToTarget(ef::Vector3 _targetPos) {
    float time = 0;
    isMove = true;
    const ef::Vector3 direction = Normalize3(_targetPos - myTrans->position());
    TurnTowards(myTrans, direction);
    while (time < FLIGHT_TIME && isMove) {
        applySpeed = baseSkill ? baseSkill->CalculateBulletSpeedFigure() : 0.0f;
        const float dt = ef::Time::deltaTime();
        time += dt;
        myTrans->set_position(myTrans->position() + direction * (dt * applySpeed));
        co_await ef::NextFrame{};
    }
    // Flown out without touching a monster: the explosion plays without damage.
    if (!explosionCo) StartExplosion();
}

void DaggerSkill2::StartExplosion() {
    if (anim) anim->SetTrigger(Explosion_ID);
    if (!explosionCo) explosionCo = StartCoroutine(ExplosionAnim());
}

ef::Routine DaggerSkill2::ExplosionAnim() {
    for (;;) {
        // Without an animator there is nothing to wait for.
        if (!anim) break;
        const ef::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
        // The trigger is taken by the animator after this frame's routines; wait for the
        // explosion state itself, not the end of the flight loop.
        if (info.IsName(EXPLOSION_STATE) && info.normalizedTime >= 1.0f) break;
        co_await ef::NextFrame{};
    }
    explosionCo = 0;
    ReturnObject();
}

void DaggerSkill2::Explosion() {
    const ef::Vector3 p = myTrans->position();
    ForEachEnemyInCircle(ef::Vector2{p.x, p.y}, EXPLOSION_RADIUS, ENEMY_LAYER_MASK, [this](Enemy* enemy) { StandardHit(enemy); });
}

void DaggerSkill2::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!isActiveAndEnabled() || !baseSkill) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || enemy->isDie) return;
    isMove = false;
    Explosion();
    StartExplosion();
}

void DaggerSkill2::OnDisable() {
    // Routines stop with the object; the next launch starts clean.
    explosionCo = 0;
    isMove = false;
}
