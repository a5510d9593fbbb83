/*
 * Carries an experience gem to the hero and credits it on arrival. GetExp starts the hop,
 * StartHoming registers the gem for updates, MainUpdate steps the flight, and Arrive pays the hero
 * and returns the gem to its pool. A gem is registered only while flight_.active is set, which
 * OnDisable relies on when a flight is cut short.
 */
#include "stage/Exp.h"

#include "app/GameAudio.h"
#include "data/Sounds.h"
#include "app/UpdateManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/FieldHero.h"
#include "stage/FlightPath.h"
#include "stage/PropManager.h"

namespace {
ef::Register<Exp> reg("Exp", [](auto& r) {
    r.template Base<Prop>();
    r.Field("exp", &Exp::exp);
    r.Field("duration", &Exp::duration);
    r.Field("distance", &Exp::distance);
    r.Field("radius", &Exp::radius);
});
} // namespace

void Exp::Awake() {
    Prop::Awake();
    if (!rigid) rigid = GetComponent<ef::Rigidbody2D>();
    // Remembers the configured worth, because exp can grow by merging and OnDisable restores it.
    baseExp = exp;
}

float Exp::GetExp(FieldHero* _player) {
    // A gem already on its way reports 0, so the caller cannot count it twice.
    if (isMoving) return 0;
    isMoving = true;
    target = _player;
    const ef::Vector3 me = transform()->position();
    ef::Vector2 away = _player ? ef::Vector2(me) - ef::Vector2(_player->transform()->position()) : ef::Vector2{};
    away = away.magnitude() > 1e-5f ? away.normalized() : ef::Vector2{};
    const ef::Vector3 hopTo{me.x + away.x * distance, me.y + away.y * distance, 0};
    ef::DOMove(transform(), hopTo, duration).OnComplete([this] { StartHoming(); });
    // Only reports the worth; the hero is credited in Arrive.
    return exp;
}

void Exp::StartHoming() {
    flight_.Begin(transform()->position(), circleOffset);
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
        updates->AddUpdate(this);
    } else {
        Arrive();  // nothing to fly with: collect at once
    }
}

void Exp::MainUpdate(float deltaTime) {
    if (!flight_.active) return;
    const ef::Vector3 end = ef::IsValid(target) ? target->transform()->position() : ef::Vector3{};
    if (flight_.Step(transform(), ef::IsValid(target) ? &end : nullptr, duration, deltaTime)) return;
    Arrive();
}

void Exp::Arrive() {
    flight_.active = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    transform()->set_localEulerAngles({0, 0, 0});
    // Paid before ReturnObject, since disabling the gem resets exp to baseExp and a merged gem
    // would lose its extra worth. If the hero is gone, the gem is put away unpaid.
    if (ef::IsValid(target)) target->GetExp(exp);
    ReturnObject();
    GameAudio::PlaySound(SoundName(Sounds::GetExpSound));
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
    // Arrive clears the flag and unregisters first, so this removal applies only to an interrupted
    // flight.
    if (flight_.active)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    flight_.active = false;
    isMoving = false;
    exp = baseExp;  // a merged gem is an ordinary one again when it next drops
}

void Exp::OnDestroy() {
    // The field's gem set never holds a destroyed gem.
    if (PropManager* props = PropManager::TryGetInstance(); props && fieldSetIndex >= 0) props->RemoveExp(this);
}
