#pragma once
// A mace swing centred on the hero; its collider is live for the whole swing and each monster is hit
// once per launch. Ends with the swing state.
#include "skills/effectors/MaceEffector.h"

class MacesliceSkill2 : public MaceEffector {
public:
    static constexpr const char* MACE_ANIM_NAME = "Skill_Maceslice02";

    float offsetY = 0; // template, 0 to 10
    ef::Transform* playerTf = nullptr;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void AnimationEndedEvent();
};
