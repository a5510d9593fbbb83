/*
 * Runs the base initialisation first and then clears baseSkill again unless the skill is a
 * DaggerBaseSkill; a null skill fails the cast as well.
 */
#include "skills/effectors/DaggerSkillEffector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "skills/DaggerBaseSkill.h"

namespace {
ef::Register<DaggerSkillEffector> reg("DaggerSkillEffector", [](auto& r) { r.template Base<SkillEffector>(); });
} // namespace

void DaggerSkillEffector::BaseInit(const std::shared_ptr<BaseSkill>& skill, std::uint64_t InSUID) {
    SkillEffector::BaseInit(skill, InSUID);
    if (!std::dynamic_pointer_cast<DaggerBaseSkill>(skill)) baseSkill.reset();
}
