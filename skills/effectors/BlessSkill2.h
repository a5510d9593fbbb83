#pragma once
// A barrier as BlessSkill1; when its break animation ends, every monster within radius 1 is hit.
#include "engine/physics/LayerMask.h"
#include "skills/effectors/BlessSkill1.h"

class BlessSkill2 : public BlessSkill1 {
public:
    static constexpr float ATTACK_RADIUS = 1.0f;

    float attackRadius = ATTACK_RADIUS;
    ef::LayerMask enemyLayerMask = ENEMY_LAYER_MASK; // template

    void Action(const nlohmann::json* param = nullptr) override;
    void OnAnimEndedCallBack() override;
};
