/*
 * Launches one of two swings by skill level and keeps it beside the hero until its animator state
 * is through. Action settles the swing number, the state name and the side, which then hold for
 * the launch; MainUpdate re-reads the hero's position and polls the state. Damage comes from the
 * inherited contact rule while the animation events keep the box collider enabled.
 */
#include "skills/effectors/MacesliceSkill1.h"

#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"

namespace {
ef::Register<MacesliceSkill1> reg("MacesliceSkill1", [](auto& r) {
    r.template Base<MaceSwingEffector>();
    r.Field("offsetY", &MacesliceSkill1::offsetY);
    r.Method("EventTest", &MacesliceSkill1::EventTest);
});
} // namespace

MacesliceSkill1::MacesliceSkill1() : SKILL2_ID(ef::Animator::StringToHash("Skill2")) {
    // Room for either state name, so launches do not allocate.
    targetAnimName.reserve(32);
}

const std::string& MacesliceSkill1::SwingStateName(int _animNum) {
    // MACE_ANIM_NAME with 1 or 2 in place of {0}.
    static const std::string first = "Skill_Maceslice01_01";
    static const std::string second = "Skill_Maceslice01_02";
    return _animNum == 2 ? second : first;
}

void MacesliceSkill1::Action(const nlohmann::json*) {
    Player* hero = BeginLaunch();
    if (!hero) return;
    const float r = baseSkill->CalculateSkillRangeFigure();
    myTf->set_localScale(ef::Vector3{r, r, r});
    playerPos = hero->transform();
    // Level 5 gives swing 1, level 6 gives swing 2.
    const int n = baseSkill->CurrentLevel() > SECOND_SWING_AFTER_LEVEL ? 2 : 1;
    currnetAnimNum = n;
    targetAnimName = SwingStateName(n);
    if (anim) anim->SetTrigger(n == 2 ? SKILL2_ID : SKILL1_ID);
    DirectionSetting();
    StartRunning();
}

void MacesliceSkill1::DirectionSetting() {
    finalDir = SideOf(RecentDirectionOf(CurrentPlayer()));
    const ef::Vector3 hp = playerPos ? playerPos->position() : ef::Vector3{};
    // With the hero at (3, 2), a drag to the left and offsetY 0.5, the mace stands at (2, 2.5);
    // the one-unit step does not grow with the skill range.
    finalPosition = hp + finalDir + ef::Vector3{0, offsetY, 0};
    myTf->set_position(finalPosition);
    ExtentionMethod::FaceDirection(myTf, finalDir);
}

void MacesliceSkill1::MainUpdate(float) {
    if (!IsRunning() || !isActiveAndEnabled()) return;
    // The swing follows the hero and keeps its side.
    if (ef::IsValid(playerPos)) {
        finalPosition = playerPos->position() + finalDir + ef::Vector3{0, offsetY, 0};
        myTf->set_position(finalPosition);
    }
    if (currnetAnimNum != 1 && currnetAnimNum != 2) return;
    // Last, as it may put the object back in its pool.
    EndWithState(targetAnimName);
}

void MacesliceSkill1::EventTest() { ef::Log::Debug("EventIn"); }
