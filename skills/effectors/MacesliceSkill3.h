#pragma once
// A mace swing at a template-set distance beside the hero, on the side the hero last moved towards
// (left when the last move had no sideways part). Hit windows come from the swing animation; the
// swing state's end returns it.
#include "engine/core/Math.h"
#include "skills/effectors/MaceEffector.h"

class JoyStick_Orvix;

class MacesliceSkill3 : public MaceSwingEffector {
public:
    static constexpr const char* MACE_ANIM_NAME = "Skill_Maceslice03";

    float offsetX = 0; // template: distance beside the hero
    float offsetY = 0; // template: height above the hero
    ef::Transform* playerTf = nullptr;
    ef::Vector3 applyDirection{};
    JoyStick_Orvix* joystick = nullptr;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void DirectionSetting(ef::Vector3 _direction);
    void AnimationEndedEvent();
};
