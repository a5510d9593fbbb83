/*
 * Plays one mace swing centred on the hero and carries it along until the swing state ends. Action
 * places and triggers the swing and sets running_; MainUpdate then follows the hero and polls the
 * animator, and the end callback returns the object. running_ gates updates, contacts and the end
 * callback, so a pooled object that stays registered for updates does nothing.
 */
#include "skills/MacesliceSkill2.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"

namespace {
ef::Register<MacesliceSkill2> reg("MacesliceSkill2", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("offsetY", &MacesliceSkill2::offsetY);
});
} // namespace

MacesliceSkill2::MacesliceSkill2() : SKILL1_ID(ef::Animator::StringToHash(SKILL1_TRIGGER)) {}

void MacesliceSkill2::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    myTf = transform();
    playerTf = hero->transform();
    hitList.clear();
    ApplySkillRange();
    myTf->set_position(playerTf->position());
    if (anim) anim->SetTrigger(SKILL1_ID);
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void MacesliceSkill2::MainUpdate(float) {
    if (!running_ || !isActiveAndEnabled()) return;
    // The hero may be destroyed in mid-swing; the mace then stays where it was and still waits for
    // its end.
    if (ef::IsValid(playerTf)) myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0});
    AnimationEndedEvent();
}

void MacesliceSkill2::AnimationEndedEvent() {
    if (!anim) {
        OnAnimEndedCallBack(); // nothing to wait for
        return;
    }
    AnimationEndEvent(MACE_ANIM_NAME);
}

void MacesliceSkill2::OnAnimEndedCallBack() {
    if (!running_) return;
    // Cleared before the return, so a repeated end report for the same swing does not return the
    // object twice.
    running_ = false;
    hitList.clear();
    ReturnObject();
}

void MacesliceSkill2::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    StandardHit(enemy);
    hitList.push_back(enemy);
}

void MacesliceSkill2::OnDisable() { running_ = false; }
