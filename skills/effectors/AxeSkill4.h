#pragma once
// The last axe form, sized once at launch.
#include "skills/effectors/AxeSkill1.h"

class AxeSkill4 : public AxeSkill1 {
protected:
    bool ScalesEveryFrame() const override { return false; }
};
