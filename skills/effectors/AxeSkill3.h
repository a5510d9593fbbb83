#pragma once
// An evolved axe, sized once at launch.
#include "skills/effectors/AxeSkill1.h"

class AxeSkill3 : public AxeSkill1 {
protected:
    bool ScalesEveryFrame() const override { return false; }
};
