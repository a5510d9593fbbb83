/*
 * Swings beside the hero on a side fixed at launch: Action turns the last drag into
 * applyDirection, and MainUpdate adds that offset to the hero's position until the swing state is
 * through. A new drag in mid-swing therefore does not move the mace across.
 */
#include "skills/effectors/MacesliceSkill3.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"
#include "stage/JoyStick_Orvix.h"

namespace {
ef::Register<MacesliceSkill3> reg("MacesliceSkill3", [](auto& r) {
    r.template Base<MaceSwingEffector>();
    r.Field("offsetX", &MacesliceSkill3::offsetX);
    r.Field("offsetY", &MacesliceSkill3::offsetY);
});
} // namespace

void MacesliceSkill3::Action(const nlohmann::json*) {
    Player* hero = BeginLaunch();
    if (!hero) return;
    joystick = hero->joystick;
    playerTf = hero->transform();
    ApplySkillRange();
    // Comes before the placement below, which adds applyDirection.
    DirectionSetting(joystick ? joystick->RecentDirection : ef::Vector3{});
    myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0} + applyDirection);
    if (anim) anim->SetTrigger(SKILL1_ID);
    StartRunning();
}

// With offsetX 1.5, a drag of (0.2, 0.9) gives (1.5, 0, 0); (0, 1), or no drag yet, gives (-1.5,
// 0, 0).
void MacesliceSkill3::DirectionSetting(ef::Vector3 _direction) {
    // Unlike the first mace, a last move with no sideways part swings left.
    applyDirection = _direction.x > 0 ? ef::Vector3{offsetX, 0, 0} : ef::Vector3{-offsetX, 0, 0};
    ExtentionMethod::FaceDirection(myTf, applyDirection);
}

void MacesliceSkill3::MainUpdate(float) {
    if (!IsRunning() || !isActiveAndEnabled()) return;
    if (ef::IsValid(playerTf)) myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0} + applyDirection);
    AnimationEndedEvent();
}

void MacesliceSkill3::AnimationEndedEvent() { EndWithState(MACE_ANIM_NAME); }
