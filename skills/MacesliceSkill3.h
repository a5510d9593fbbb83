#pragma once
// A mace swing at a template-set distance beside the hero, on the side the hero last moved towards
// (left when the last move had no sideways part). Hit windows come from the swing animation; the
// swing state's end returns it.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class JoyStick_Orvix;
namespace ef { class BoxCollider2D; }

class MacesliceSkill3 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* MACE_ANIM_NAME = "Skill_Maceslice03";
    static constexpr const char* SKILL1_TRIGGER = "Skill1";

    float offsetX = 0; // template: distance beside the hero
    float offsetY = 0; // template: height above the hero
    int SKILL1_ID;
    ef::Transform* myTf = nullptr;
    ef::Transform* playerTf = nullptr;
    ef::BoxCollider2D* myCol = nullptr;
    ef::Vector3 applyDirection{};
    JoyStick_Orvix* joystick = nullptr;

    MacesliceSkill3();
    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void DirectionSetting(ef::Vector3 _direction);
    void AnimationEndedEvent();
    void OnAnimEndedCallBack() override;
    void OnDisable() override;

private:
    bool registered_ = false;
    bool running_ = false;
};
