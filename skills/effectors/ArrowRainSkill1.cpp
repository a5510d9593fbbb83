/*
 * Keeps a rain of repeated strikes on the hero until the skill's holding time is over. Action
 * resets the clock and fires the first strike, MainUpdate follows the hero and fires the later
 * ones, and the animation events open and close the hit box. Once time is up, a strike still under
 * way is allowed to finish: its closing event then ends the rain.
 */
#include "skills/effectors/ArrowRainSkill1.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"

namespace {
ef::Register<ArrowRainSkill1> reg("ArrowRainSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Method("EndEvent", &ArrowRainSkill1::EndEvent);
});
} // namespace

ArrowRainSkill1::ArrowRainSkill1() : ATTACK_ID(ef::Animator::StringToHash(ATTACK_TRIGGER)) {}

void ArrowRainSkill1::Action(const nlohmann::json*) {
    addTime = START_TIME;
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    returned_ = false;
    OnLaunchStrike();
    myBoxCol = GetComponent<ef::BoxCollider2D>();
    playerTf = hero->transform();
    myTrans->set_position(playerTf->position());
    Strike();
    nextAddTime = 1;
    isEnd = false;
    // Registered once for the object's life and idle while pooled (see FireballSkill1::RegisterUpdate).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void ArrowRainSkill1::Strike() {
    if (anim) anim->SetTrigger(ATTACK_ID);
    // A new list per strike lets monsters hit by the previous one be hit again.
    hitList.clear();
    striking_ = true;
}

void ArrowRainSkill1::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    // Comes before the isEnd check so that the last strike still follows the hero until its window
    // closes.
    if (ef::IsValid(playerTf)) myTrans->set_position(playerTf->position());
    if (isEnd) return;
    if (addTime > baseSkill->CalculateHoldingTime()) {
        isEnd = true;
        // No strike is under way, so no window will close to end the rain: end it now.
        if (!striking_) EndEvent();
        return;
    }
    // The cast drops the fraction, so from -0.5 the first repeat comes when addTime reaches 1,
    // about 1.5 seconds after launch. A holding time of 2.5 gives strikes at launch, at 1 and at
    // 2, then the check above ends the rain.
    if (nextAddTime == static_cast<int>(addTime)) {
        OnNextStrike();
        Strike();
        nextAddTime += 1;
    }
    addTime += deltaTime;
}

void ArrowRainSkill1::OnLaunchStrike() { PlaySkillSound(Sounds::ArrowRainSound); }
void ArrowRainSkill1::OnNextStrike() { PlaySkillSound(Sounds::ArrowRainSound); }

void ArrowRainSkill1::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void ArrowRainSkill1::OnTriggerStay2D(ef::Collider2D* other) { BaseContactRule(other); }

void ArrowRainSkill1::AttackAnimOnEvent() {
    if (myBoxCol) myBoxCol->set_enabled(true);
}

void ArrowRainSkill1::AttackAnimOffEvent() {
    if (myBoxCol) myBoxCol->set_enabled(false);
    striking_ = false;
    if (isEnd) EndEvent();
}

void ArrowRainSkill1::EndEvent() {
    if (myBoxCol) myBoxCol->set_enabled(false);
    striking_ = false;
    // The closing window, MainUpdate and a call by registered name can each get here; only the
    // first call per launch returns the object.
    if (returned_) return;
    returned_ = true;
    ReturnObject();
}

void ArrowRainSkill1::OnDisable() {
    // A pooled rain starts with its area closed.
    if (myBoxCol) myBoxCol->set_enabled(false);
    striking_ = false;
}
