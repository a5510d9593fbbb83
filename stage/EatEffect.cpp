/*
 * Flies a taken pickup to the hero and then runs its item event. MoveStart begins the hop tween,
 * whose completion calls StartHoming; MainUpdate then steps the curved flight until it ends and
 * Arrive runs the event and puts the pickup away. isMoving guards the whole trip, and OnDisable
 * undoes whatever part of it is still pending.
 */
#include "stage/EatEffect.h"

#include "app/UpdateManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "stage/FieldHero.h"
#include "stage/FlightPath.h"
#include "stage/PropManager.h"

namespace {
ef::Register<EatEffect> reg("EatEffect", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("duration", &EatEffect::duration);
    r.Field("distance", &EatEffect::distance);
    r.Field("isRotate", &EatEffect::isRotate);
    r.Field("circleOffset", &EatEffect::circleOffset);
});
constexpr float kSpinDegreesPerSecond = 1000.f;
} // namespace

void EatEffect::Init(float _duration, float _distance, float _radius, bool _isRotate) {
    duration = _duration;
    distance = _distance;
    circleOffset = _radius;
    isRotate = _isRotate;
}

void EatEffect::MoveStart(FieldHero* _player, GetItemEvent _itemEvent) {
    // A second touch during the flight is dropped together with its event, so one pickup pays out
    // once per flight.
    if (isMoving) return;
    isMoving = true;
    target = _player;
    itemEvent_ = std::move(_itemEvent);
    SetCollidersEnabled(false);
    // One registration carries the spin and, after the hop, the homing flight.
    if (!registered_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
            updates->AddUpdate(this);
            registered_ = true;
        }
    const ef::Vector3 me = transform()->position();
    // The hop leads straight away from the hero: with the pickup at (3, 4), the hero at (0, 0) and
    // distance 1, away is (0.6, 0.8) and the hop ends at (3.6, 4.8). With no hero, or one at the
    // same spot, away stays zero.
    ef::Vector2 away = _player ? ef::Vector2(me) - ef::Vector2(_player->transform()->position()) : ef::Vector2{};
    away = away.magnitude() > 1e-5f ? away.normalized() : ef::Vector2{};
    const ef::Vector3 hopTo{me.x + away.x * distance, me.y + away.y * distance, 0};
    ef::DOMove(transform(), hopTo, duration).OnComplete([this] { StartHoming(); });
}

void EatEffect::StartHoming() {
    flight_.Begin(transform()->position(), circleOffset);
    if (!registered_) Arrive();  // no scheduler to fly with: arrive at once
}

void EatEffect::MainUpdate(float deltaTime) {
    if (!isMoving) return;
    if (isRotate) {
        // A step of 0.02 seconds adds 20 degrees. This comes before the flight test, so the pickup
        // spins during the hop too.
        addTime += deltaTime * kSpinDegreesPerSecond;
        transform()->set_localEulerAngles({0, 0, addTime});
    }
    if (!flight_.active) return;
    // A destroyed hero is passed to Step as a null destination; the zero vector is only a filler.
    const ef::Vector3 end = ef::IsValid(target) ? target->transform()->position() : ef::Vector3{};
    if (flight_.Step(transform(), ef::IsValid(target) ? &end : nullptr, duration, deltaTime)) return;
    Arrive();
}

void EatEffect::Arrive() {
    flight_.active = false;
    if (registered_) {
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
        registered_ = false;
    }
    transform()->set_localEulerAngles({0, 0, 0});
    addTime = 0;
    // Moved out first: the item event may put this very object away.
    GetItemEvent event = std::move(itemEvent_);
    itemEvent_ = nullptr;
    if (event) event();
    ReturnObject();
    isMoving = false;
}

void EatEffect::ReturnObject() {
    ef::GameObject* go = gameObject();
    // The magnet puts itself back in its pool inside its item event; a copy already queued stays queued.
    if (!go->activeSelf()) return;
    if (PropManager* props = PropManager::TryGetInstance(); props && props->PoolAlive()) {
        props->ReturnProp(go);
        if (go->activeSelf()) ef::Destroy(go);  // no pool of that name: off the field for good
    } else {
        ef::Destroy(go);
    }
}

void EatEffect::SetCollidersEnabled(bool on) {
    // Only the colliders recorded when switching off come back, so one that was already disabled
    // before the flight stays disabled.
    if (on) {
        for (int i = 0; i < switchedOffCount_; ++i)
            if (ef::IsValid(switchedOff_[i])) switchedOff_[i]->set_enabled(true);
        switchedOffCount_ = 0;
        return;
    }
    for (const auto& c : gameObject()->components()) {
        auto* collider = dynamic_cast<ef::Collider2D*>(c.get());
        if (!collider || !collider->enabled() || switchedOffCount_ == kMaxColliders) continue;
        collider->set_enabled(false);
        switchedOff_[switchedOffCount_++] = collider;
    }
}

void EatEffect::OnDisable() {
    // Serves both the normal end and a pickup put away in mid-flight. In the second case the item
    // event is discarded without running.
    SetCollidersEnabled(true);
    ef::DOKill(transform());
    if (registered_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    registered_ = false;
    flight_.active = false;
    isMoving = false;
    itemEvent_ = nullptr;
}
