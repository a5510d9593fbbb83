#pragma once
// The evolved spirit: several firing points, each paired with an aim marker; one bullet per pair
// at every firing.
#include <vector>

#include "skills/effectors/SpirtSkill1.h"

class SpiritSkill2 : public SpirtSkill1 {
public:
    std::vector<ef::Transform*> aimTransforms;   // template, paired by index with createPositions
    std::vector<ef::Transform*> createPositions; // template

    void Action(const nlohmann::json* param = nullptr) override;

protected:
    void Fire() override;
};
