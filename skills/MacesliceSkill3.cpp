/*
 * Swings a mace at a fixed sideways distance from the hero, on a side chosen once at launch and
 * kept while the swing follows the hero. Action sets the side, the place and running_; MainUpdate
 * moves the object and polls for the end of the swing state. The animation events switch the hit
 * box on and off, and hitList limits each monster to one hit per window.
 */
#include "skills/MacesliceSkill3.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/ExtentionMethod.h"
#include "stage/JoyStick_Orvix.h"

namespace {
ef::Register<MacesliceSkill3> reg("MacesliceSkill3", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("offsetX", &MacesliceSkill3::offsetX);
    r.Field("offsetY", &MacesliceSkill3::offsetY);
});
} // namespace

MacesliceSkill3::MacesliceSkill3() : SKILL1_ID(ef::Animator::StringToHash(SKILL1_TRIGGER)) {}

void MacesliceSkill3::Awake() {
    SkillEffector::Awake();
    myTf = transform();
    if (!myCol) myCol = GetComponentInChildren<ef::BoxCollider2D>(true);
}

void MacesliceSkill3::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    joystick = hero->joystick;
    playerTf = hero->transform();
    hitList.clear();
    ApplySkillRange();
    // Has to run before the placement below, which adds applyDirection. Without a joystick the
    // zero vector goes in and picks the left side.
    DirectionSetting(joystick ? joystick->RecentDirection : ef::Vector3{});
    myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0} + applyDirection);
    if (anim) anim->SetTrigger(SKILL1_ID);
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

// Only the sign of x counts. With offsetX 1.5, a last move of x = 0.2 gives (1.5, 0, 0), while x =
// -0.2 gives (-1.5, 0, 0).
void MacesliceSkill3::DirectionSetting(ef::Vector3 _direction) {
    // Unlike the first mace, a last move with no sideways part swings left.
    applyDirection = _direction.x > 0 ? ef::Vector3{offsetX, 0, 0} : ef::Vector3{-offsetX, 0, 0};
    ExtentionMethod::FaceDirection(myTf, applyDirection);
}

void MacesliceSkill3::MainUpdate(float) {
    if (!running_ || !isActiveAndEnabled()) return;
    if (ef::IsValid(playerTf)) myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0} + applyDirection);
    AnimationEndedEvent();
}

void MacesliceSkill3::AnimationEndedEvent() {
    if (!anim) {
        OnAnimEndedCallBack();
        return;
    }
    AnimationEndEvent(MACE_ANIM_NAME);
}

void MacesliceSkill3::OnAnimEndedCallBack() {
    if (!running_) return;
    running_ = false;
    hitList.clear();
    ReturnObject();
}

void MacesliceSkill3::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    StandardHit(enemy);
    hitList.push_back(enemy);
}

void MacesliceSkill3::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
}

void MacesliceSkill3::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    // Emptied as the window closes, so that a second window in the same swing can strike the same
    // monsters again.
    hitList.clear();
}

void MacesliceSkill3::OnDisable() {
    running_ = false;
    // A swing cut short between its on and off events would otherwise go into the pool with its
    // box still enabled.
    if (myCol) myCol->set_enabled(false);
}
