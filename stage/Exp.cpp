#include "stage/Exp.h"

#include "app/APP.h"
#include "app/Sounds.h"
#include "app/UpdateManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "stage/FlightPath.h"
#include "stage/PropManager.h"

namespace {
ef::Register<Exp> reg("Exp", [](auto& r) {
    r.template Base<Prop>();
    r.Field("exp", &Exp::exp);
    r.Field("duration", &Exp::duration);
    r.Field("distance", &Exp::distance);
});
} // namespace

void Exp::Awake() {
    Prop::Awake();
    if (!rigid) rigid = GetComponent<ef::Rigidbody2D>();
}

float Exp::GetExp(Player* _player) {
    if (isMoving) return 0;
    if (!rigid) return exp;
    isMoving = true;
    target = _player;
    const ef::Vector3 me = transform()->position();
    ef::Vector2 away = _player ? ef::Vector2(me) - ef::Vector2(_player->transform()->position()) : ef::Vector2{};
    away = away.magnitude() > 1e-5f ? away.normalized() : ef::Vector2{};
    const ef::Vector3 hopTo{me.x + away.x * distance, me.y + away.y * distance, 0};
    ef::DOMove(transform(), hopTo, duration).OnComplete([this] { StartHoming(); });
    return exp;
}

void Exp::StartHoming() {
    homing_ = true;
    t_ = 0;
    start_ = transform()->position();
    const ef::Vector2 bend = ef::Random::insideUnitCircle() * circleOffset;
    middle_ = {start_.x + bend.x, start_.y + bend.y, 0};
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
        updates->AddUpdate(this);
    } else {
        Arrive();  // nothing to fly with: collect at once
    }
}

void Exp::MainUpdate(float deltaTime) {
    if (!homing_) return;
    if (t_ < duration) {
        const float u = ef::Mathf::Clamp01(duration > 0 ? t_ / duration : 1);
        const ef::Vector3 end = ef::IsValid(target) ? target->transform()->position() : start_;
        transform()->set_position(FlightPoint(start_, middle_, end, u));
        t_ += deltaTime;
        return;
    }
    Arrive();
}

void Exp::Arrive() {
    homing_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    transform()->set_localEulerAngles({0, 0, 0});
    if (ef::IsValid(target)) target->GetExp(exp);
    ReturnObject();
    if (APP* app = APP::TryGetInstance()) app->PlaySound(Sounds::GetExpSound);
    isMoving = false;
}

void Exp::ReturnObject() {
    PropManager* props = PropManager::TryGetInstance();
    if (!props) return;
    props->ReturnProp(gameObject(), ObjectID);
    props->RemoveExp(this);
}

void Exp::OnDisable() {
    // A gem put away mid-flight (the run ending) must come back clean.
    ef::DOKill(transform());
    if (homing_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    homing_ = false;
    isMoving = false;
}

void Exp::OnDestroy() {
    // The field's gem set never holds a destroyed gem.
    if (PropManager* props = PropManager::TryGetInstance(); props && fieldSetIndex >= 0) props->RemoveExp(this);
}
