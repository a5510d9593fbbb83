/*
 * Emits daggers from a ring that turns around the hero. Action registers the object for physics
 * steps, and MainFixedUpdata then advances the angle and sends daggers out through StartMove until
 * one revolution is done. The emitting object flies as a dagger itself while it goes on emitting,
 * so disabling it also ends the emission. Each dagger moves in its own MoveToTarget coroutine.
 */
#include "skills/effectors/DaggerSkill3.h"

#include <cmath>

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"
#include "skills/SkillManager.h"
#include "stage/Enemy.h"

namespace {
ef::Register<DaggerSkill3> reg("DaggerSkill3", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("firePos", &DaggerSkill3::firePos);
    r.Field("firePosRotationSpeed", &DaggerSkill3::firePosRotationSpeed);
    r.Field("rotationCount", &DaggerSkill3::rotationCount);
});
constexpr float DEG_TO_RAD = 0.017453292f;
} // namespace

void DaggerSkill3::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!player) player = hero;
    targetTf = hero ? hero->transform() : nullptr;
    isFirst = true;
    rotatedCount = 0;
    if (UpdateManager* um = UpdateManager::TryGetInstance()) {
        um->AddFixedUpdata(this);
        fixedRegistered_ = true;
    }
}

void DaggerSkill3::OnDisable() {
    if (fixedRegistered_) {
        if (UpdateManager* um = UpdateManager::TryGetInstance()) um->RemoveFixedUpdata(this);
        fixedRegistered_ = false;
    }
}

// Fills the skill and player only where they are empty, but takes over the ring's centre in any
// case.
void DaggerSkill3::Init(DaggerSkill3* _daggerSkill3) {
    if (!_daggerSkill3) return;
    if (!baseSkill) baseSkill = _daggerSkill3->baseSkill;
    if (!player) player = _daggerSkill3->player;
    targetTf = _daggerSkill3->targetTf;
}

void DaggerSkill3::MainFixedUpdata() {
    // A time scale below 1, as in a pause or slow motion, holds the ring where it is.
    if (!ef::IsValid(player) || !targetTf || ef::Time::timeScale() < 1.0f) return;
    // With a physics step of 0.02 s and a speed of 180 degrees per second, the ring turns 3.6
    // degrees per step.
    deg += ef::Time::fixedDeltaTime() * firePosRotationSpeed;
    if (deg > 360.0f) {
        deg = 0;
        rotatedCount += 1;
        // The step that completes the revolution emits nothing; clearing the flag as well keeps
        // OnDisable from removing the registration a second time.
        if (UpdateManager* um = UpdateManager::TryGetInstance()) um->RemoveFixedUpdata(this);
        fixedRegistered_ = false;
        return;
    }
    if (firePos <= 0) return;
    SkillManager* manager = SkillManager::TryGetInstance();
    const ef::Vector3 center = targetTf->position();
    const int spacing = 360 / firePos;
    for (int i = 1; i <= firePos; ++i) {
        // The angle is measured clockwise from straight up. With firePos 4 the spacing is 90, so
        // at deg 10 the daggers leave at 10, 100, 190 and 280 degrees.
        const float theta = (deg + static_cast<float>(spacing * (i - 1))) * DEG_TO_RAD;
        const ef::Vector3 u{std::sin(theta), std::cos(theta), 0};
        DaggerSkill3* dagger = nullptr;
        if (isFirst) {
            isFirst = false;
            dagger = this;
        } else if (manager && baseSkill) {
            dagger = dynamic_cast<DaggerSkill3*>(manager->GetSkillEffector(baseSkill.get(), baseSkill->SkillPrefabPath()));
            if (dagger && !dagger->baseSkill) dagger->Init(this);
        }
        // A slot that gets no dagger is skipped, and the remaining slots still fire.
        if (!dagger) continue;
        dagger->myTrans->set_position(center + u);
        dagger->StartMove(u);
    }
}

void DaggerSkill3::StartMove(ef::Vector3 _dir) {
    PlaySkillSound(Sounds::DaggerEffectSound);
    StartCoroutine(MoveToTarget(_dir));
}

ef::Routine DaggerSkill3::MoveToTarget(ef::Vector3 _dir) {
    float time = 0;
    TurnTowards(myTrans, _dir);
    for (;;) {
        co_await ef::NextFrame{};
        const float dt = ef::Time::deltaTime();
        time += dt;
        const float speed = baseSkill ? baseSkill->CalculateBulletSpeedFigure() : 0.0f;
        myTrans->set_position(myTrans->position() + _dir * (speed * dt));
        if (time >= FLIGHT_TIME) {
            ReturnObject();
            co_return;
        }
    }
}

void DaggerSkill3::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }
