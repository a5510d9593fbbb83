/*
 * Plays one swing over the hero: Action sizes, places and triggers it, then MainUpdate keeps it on
 * the hero and checks on each update whether the state is through.
 */
#include "skills/effectors/MacesliceSkill2.h"

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"

namespace {
ef::Register<MacesliceSkill2> reg("MacesliceSkill2", [](auto& r) {
    r.template Base<MaceEffector>();
    r.Field("offsetY", &MacesliceSkill2::offsetY);
});
} // namespace

void MacesliceSkill2::Action(const nlohmann::json*) {
    Player* hero = BeginLaunch();
    if (!hero) return;
    playerTf = hero->transform();
    ApplySkillRange();
    myTf->set_position(playerTf->position());
    if (anim) anim->SetTrigger(SKILL1_ID);
    StartRunning();
}

void MacesliceSkill2::MainUpdate(float) {
    if (!IsRunning() || !isActiveAndEnabled()) return;
    // If the hero's transform is gone, the mace stays where it is and the swing still runs to its
    // end.
    if (ef::IsValid(playerTf)) myTf->set_position(playerTf->position() + ef::Vector3{0, offsetY, 0});
    AnimationEndedEvent();
}

void MacesliceSkill2::AnimationEndedEvent() { EndWithState(MACE_ANIM_NAME); }
