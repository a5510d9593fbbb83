#include "skills/effectors/ShieldSkill1.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"

namespace {
ef::Register<ShieldSkill1> reg("ShieldSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("rotationAnim", &ShieldSkill1::rotationAnim);
});
} // namespace

ShieldSkill1::ShieldSkill1() : LEVEL_ID(ef::Animator::StringToHash(LEVEL_PARAMETER)) {}

void ShieldSkill1::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    addTime = 0;
    // One shield per launch, whatever the skill's Count.
    baseSkill->isShieldSkill = true;
    StartTurning();
    if (anim) anim->SetInteger(LEVEL_ID, baseSkill->CurrentLevel());
}

void ShieldSkill1::StartTurning() {
    Player* hero = CurrentPlayer();
    addTime = 0;
    ApplySkillRange();
    ApplyRotationSpeed(rotationAnim);
    targetTf = hero->transform();
    myTrans->set_position(targetTf->position());
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void ShieldSkill1::MainUpdate(float deltaTime) {
    if (!running_ || !isActiveAndEnabled() || !baseSkill) return;
    if (addTime > baseSkill->CalculateHoldingTime()) {
        running_ = false;
        ReturnObject();
        return;
    }
    if (ef::IsValid(targetTf)) myTrans->set_position(targetTf->position());
    addTime += deltaTime;
}

void ShieldSkill1::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    // No hit list: every new contact is a hit, so each pass of the turning part hits again.
    if (Enemy* enemy = EnemyOf(other)) StandardHit(enemy);
}

void ShieldSkill1::OnDisable() { running_ = false; }
