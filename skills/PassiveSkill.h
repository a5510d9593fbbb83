#pragma once
// A passive perk: launches nothing; when learned and at each level-up it adds its bonuses to the
// hero and to every active skill. Its fields hold the whole bonus so far, so a skill learned later
// receives all of it at once.
#include "skills/BaseSkill.h"

class PassiveSkill : public BaseSkill {
public:
    float MaxHp = 0;

    using BaseSkill::Init;
    void Init(const SkillInfo& InSkillInfo) override;
    void OnAction() override {}
    void UpdateSkill() override;
};
