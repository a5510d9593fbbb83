#pragma once
// Shields as ShieldSkill1, but a launch puts out Count of them (0.1 s apart) and the animator gets no
// level.
#include "skills/effectors/ShieldSkill1.h"

class ShieldSkill2 : public ShieldSkill1 {
public:
    void Action(const nlohmann::json* param = nullptr) override;
};
