/*
 * Hurts the hero through a collider that OnAction switches on and OnEndAction switches off, with
 * isAttacked limiting it to one counted hit in between.
 */
#include "stage/CastleTile4.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "stage/FieldHero.h"

namespace {
ef::Register<CastleTile4> reg("CastleTile4", [](auto& r) {
    r.template Base<Tile>();
    r.Field("colider", &CastleTile4::colider);
    r.Field("Damage", &CastleTile4::Damage);
    r.Method("OnAction", &CastleTile4::OnAction);
    r.Method("OnEndAction", &CastleTile4::OnEndAction);
});
} // namespace

void CastleTile4::OnEnable() { isAttacked = false; }

void CastleTile4::OnAction() {
    if (colider) colider->set_enabled(true);
}

void CastleTile4::OnEndAction() {
    isAttacked = false;
    if (colider) colider->set_enabled(false);
}

void CastleTile4::OnTriggerEnter2D(ef::Collider2D* other) {
    if (isAttacked || !other || other->isTrigger() || !other->CompareTag("Player")) return;
    FieldHero* hero = other->gameObject()->GetComponentInParent<FieldHero>();
    // Only a hit the hero accepts sets the flag; after a refused one, a new trigger entry can
    // still hurt.
    if (hero && hero->OnMonsterHit(Damage)) isAttacked = true;
}
