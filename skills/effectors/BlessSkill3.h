#pragma once
// A barrier as BlessSkill1; while it exists every active skill of the hero (also one learned
// meanwhile) carries the stat record "DAMAGE_UP_10".
#include "skills/effectors/BlessSkill1.h"

class BlessSkill3 : public BlessSkill1 {
public:
    static constexpr const char* DESTROY_ANIMNAME = "Skill_Bless_end";
    static constexpr const char* APPLYSKILLNAME = "DAMAGE_UP_10";

    void Action(const nlohmann::json* param = nullptr) override;
    void EndEvent() override;
};
