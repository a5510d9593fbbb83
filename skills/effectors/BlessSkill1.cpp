#include "skills/effectors/BlessSkill1.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"

namespace {
ef::Register<BlessSkill1> reg("BlessSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("invincibilityTime", &BlessSkill1::invincibilityTime);
});
} // namespace

BlessSkill1::BlessSkill1() : ONDESTROY_ID(ef::Animator::StringToHash(ONDESTROY_TRIGGER)) {}

void BlessSkill1::Action(const nlohmann::json*) { AttachBarrier(); }

bool BlessSkill1::AttachBarrier() {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return false;
    }
    isDestroying = false;
    returned_ = false;
    running_ = false;
    targetPlayer = hero;
    // Moves with the hero, keeping the template's local placement.
    myTrans->SetParent(hero->transform(), false);
    // The skill's clock stands still and its launches are refused while the barrier exists.
    baseSkill->isShieldEquip = true;
    return true;
}

void BlessSkill1::OnTriggerEnter2D(ef::Collider2D* other) {
    if (isDestroying || returned_ || !EnemyOf(other)) return;
    isDestroying = true;
    // The monster is not damaged; the break buys the hero a few seconds.
    if (ef::IsValid(targetPlayer)) targetPlayer->SetInvincibility(invincibilityTime);
    if (anim) anim->SetTrigger(ONDESTROY_ID);
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void BlessSkill1::MainUpdate(float) {
    if (!running_ || !isActiveAndEnabled()) return;
    if (!anim) {
        OnAnimEndedCallBack(); // no break animation to wait for
        return;
    }
    AnimationEndEvent(destoryAnimName);
}

void BlessSkill1::OnAnimEndedCallBack() { EndEvent(); }

void BlessSkill1::EndEvent() {
    if (returned_) return;
    returned_ = true;
    running_ = false;
    ReturnObject();
    // The clock resumes from where it stood: the next barrier comes one full cooldown after this one.
    if (baseSkill) baseSkill->isShieldEquip = false;
}

void BlessSkill1::OnDisable() { running_ = false; }
