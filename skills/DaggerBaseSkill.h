#pragma once
// The dagger family's own skill type. Nothing creates one today; DaggerSkillEffector only keeps a
// skill of this kind.
#include "skills/BaseSkill.h"

class DaggerBaseSkill : public BaseSkill {};
