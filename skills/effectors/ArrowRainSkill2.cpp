/*
 * Plays one strike that follows the hero and hands the object back when its hit window closes.
 * Action only places the object and starts the following, as no trigger is set here; the
 * animation's events do the rest, opening the box with a new hit list and then closing it and
 * ending the launch.
 */
#include "skills/effectors/ArrowRainSkill2.h"

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"

namespace {
ef::Register<ArrowRainSkill2> reg("ArrowRainSkill2", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Method("EndEvent", &ArrowRainSkill2::EndEvent);
});
} // namespace

void ArrowRainSkill2::Awake() {
    SkillEffector::Awake();
    myBox2D = GetComponent<ef::BoxCollider2D>();
}

void ArrowRainSkill2::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    returned_ = false;
    playerTf = hero->transform();
    myTrans->set_position(playerTf->position());
    // Registered once for the object's life and idle while pooled (see FireballSkill1::RegisterUpdate).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void ArrowRainSkill2::MainUpdate(float) {
    // The update registration outlives a launch, so a pooled or already returned object has to be
    // skipped here.
    if (!isActiveAndEnabled() || returned_) return;
    if (ef::IsValid(playerTf)) myTrans->set_position(playerTf->position());
}

void ArrowRainSkill2::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void ArrowRainSkill2::AttackAnimOnEvent() {
    // Cleared before the box opens, so hits from an earlier use of this pooled object do not count
    // against this strike.
    hitList.clear();
    if (myBox2D) myBox2D->set_enabled(true);
}

void ArrowRainSkill2::AttackAnimOffEvent() {
    if (myBox2D) myBox2D->set_enabled(false);
    EndEvent();
}

void ArrowRainSkill2::EndEvent() {
    // Keeps a second end, such as a call by registered name after the window has closed, from
    // returning the object twice.
    if (returned_) return;
    returned_ = true;
    ReturnObject();
}

void ArrowRainSkill2::OnDisable() {
    if (myBox2D) myBox2D->set_enabled(false);
}
