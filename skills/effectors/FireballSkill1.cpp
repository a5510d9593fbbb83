#include "skills/effectors/FireballSkill1.h"


#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "stage/Enemy.h"

namespace {
ef::Register<FireballSkill1> reg("FireballSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("enemyLayerMask", &FireballSkill1::enemyLayerMask);
    r.Method("EndEvent", &FireballSkill1::EndEvent);
});

} // namespace

FireballSkill1::FireballSkill1() : FIREBALL_END_ID(ef::Animator::StringToHash(END_TRIGGER)) {}

ef::Vector2 FireballSkill1::Aim(SkillEffector& fireball, bool playSound, void (*between)(SkillEffector&)) {
    Player* hero = CurrentPlayer();
    if (!hero || !fireball.myTrans) return {};
    Enemy* monster = hero->GetRandomEnemy();
    const ef::Vector3 P = hero->transform()->position();
    fireball.myTrans->set_position(P);
    if (playSound) PlaySkillSound(Sounds::FireballSound);
    fireball.ApplySkillRange();
    if (between) between(fireball);
    ef::Vector3 target;
    if (monster) {
        ef::Transform* t = monster->tr ? monster->tr : monster->transform();
        target = t->position();
    } else {
        const ef::Vector2 c = ef::Random::insideUnitCircle();
        target = ef::Vector3{P.x + c.x, P.y + c.y, P.z};
    }
    const ef::Vector3 d = Normalize3(target - P);
    // Up onto the direction, then half a turn: the fireball's head is drawn along its local down axis.
    if (d.x != 0 || d.y != 0) {
        TurnTowards(fireball.myTrans, d);
        ef::Vector3 e = fireball.myTrans->eulerAngles();
        e.z += 180.0f;
        fireball.myTrans->set_eulerAngles(e);
    }
    return ef::Vector2{d.x, d.y};
}

void FireballSkill1::Action(const nlohmann::json*) {
    addTime = 0;
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    StartFlight(Aim(*this, true));
}

void FireballSkill1::StartFlight(ef::Vector2 dir) {
    direction = dir;
    skillRange = baseSkill->CalculateSkillRangeFigure();
    isEnd = false;
    hitCount = 0;
    returned_ = false;
    flightPos_ = myTrans->position();
    RegisterUpdate();
}

// Registered once for the object's life and idle while pooled or burnt out: the scheduler drops
// repeated additions and removals within a frame, so leaving and joining again around a quick reuse
// could lose the registration.
void FireballSkill1::RegisterUpdate() {
    if (registered_) return;
    if (UpdateManager* um = UpdateManager::TryGetInstance()) {
        um->AddUpdate(this);
        registered_ = true;
    }
}

void FireballSkill1::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    if (isEnd) {
        // Without an animator there is no end to wait for.
        if (!anim) EndEvent();
        else AnimationEndEvent(END_STATE);
        return;
    }
    if (addTime >= FLIGHT_TIME) {
        if (anim) anim->SetTrigger(FIREBALL_END_ID);
        isEnd = true;
        return;
    }
    flightPos_ += direction * (baseSkill->CalculateBulletSpeedFigure() * deltaTime);
    if (rigid) rigid->MovePosition(flightPos_);
    else myTrans->set_position(ef::Vector3{flightPos_.x, flightPos_.y, myTrans->position().z});
    addTime += deltaTime;
}

void FireballSkill1::EnemyHitAction(Enemy* _enemy) {
    if (isEnd || !_enemy || !baseSkill) return;
    ef::Transform* t = _enemy->tr ? _enemy->tr : _enemy->transform();
    const ef::Vector3 c = t->position();
    ForEachEnemyInCircle(ef::Vector2{c.x, c.y}, skillRange, enemyLayerMask, [this](Enemy* enemy) { StandardHit(enemy); });
    hitCount += 1;
    if (hitCount >= baseSkill->PenetRate) {
        if (anim) anim->SetTrigger(FIREBALL_END_ID);
        isEnd = true;
    }
}

void FireballSkill1::OnAnimEndedCallBack() { EndEvent(); }

void FireballSkill1::EndEvent() {
    if (!returned_) {
        returned_ = true; // the end state answers on every later frame: return once
        ReturnObject();
    }
    addTime = 0;
    hitCount = 0;
    isEnd = false;
}
