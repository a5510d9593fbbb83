#pragma once
// A dagger effector base that keeps its skill only when it is a DaggerBaseSkill.
#include "skills/SkillEffector.h"

class DaggerSkillEffector : public SkillEffector {
public:
    void BaseInit(const std::shared_ptr<BaseSkill>& skill, std::uint64_t InSUID) override;
};
