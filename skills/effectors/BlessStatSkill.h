#pragma once
// The bonus barriers: a barrier as BlessSkill1 that, while it exists, lends one stat record to every
// active skill of the hero (also one learned meanwhile). The tiers differ only in the record.
#include "skills/effectors/BlessSkill1.h"

class BlessStatSkill : public BlessSkill1 {
public:
    void Action(const nlohmann::json* param = nullptr) override;
    void EndEvent() override;

protected:
    explicit BlessStatSkill(const char* applyStatName) : applyStatName_(applyStatName) {}

private:
    const char* applyStatName_;
};

// Templates name these classes.
class BlessSkill3 final : public BlessStatSkill {
public:
    static constexpr const char* APPLYSKILLNAME = "DAMAGE_UP_10";
    BlessSkill3() : BlessStatSkill(APPLYSKILLNAME) {}
};

class BlessSkill4 final : public BlessStatSkill {
public:
    static constexpr const char* APPLYSKILLNAME = "COOLTIME_DOWN_10";
    BlessSkill4() : BlessStatSkill(APPLYSKILLNAME) {}
};
