#pragma once
// The evolved axes: AxeSkill1 sized once at launch. The tiers differ only in their templates' figures.
#include "skills/effectors/AxeSkill1.h"

class AxeEvolvedSkill : public AxeSkill1 {
protected:
    bool ScalesEveryFrame() const override { return false; }
};

// Templates name these classes.
class AxeSkill3 final : public AxeEvolvedSkill {};
class AxeSkill4 final : public AxeEvolvedSkill {};
