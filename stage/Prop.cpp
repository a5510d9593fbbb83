#include "stage/Prop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "stage/EatEffect.h"

namespace {
ef::Register<Prop> reg("Prop", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("effectTarget", &Prop::effectTarget);
});

// The stock flight of an eaten pickup.
constexpr float kEatDuration = 0.3f;
constexpr float kEatDistance = 1.0f;
constexpr float kEatRadius = 0.4f;
} // namespace

void Prop::Awake() {
    if (!effectTarget) effectTarget = GetComponent<EatEffect>();
}

void Prop::EatEffectSettting() {
    if (!effectTarget) effectTarget = GetComponent<EatEffect>();
    if (!effectTarget) effectTarget = gameObject()->AddComponent<EatEffect>();
    effectTarget->Init(kEatDuration, kEatDistance, kEatRadius, true);
}

void Prop::FollowPlayer(FieldHero* _player) {
    // Templates normally carry their own eat effect; one without gets the stock flight.
    if (!effectTarget) EatEffectSettting();
    effectTarget->MoveStart(_player, [this] { GetItemEvent(); });
}
