#pragma once
// A mace swing beside the hero, on the side the hero last moved towards, following the hero. From
// skill level 6 on the second, stronger swing plays. The swing animation opens and closes the hit
// windows; the end of the awaited swing state returns it.
#include <string>

#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class MacesliceSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* MACE_ANIM_NAME = "Skill_Maceslice01_0{0}";
    // Skill levels above this play the second swing.
    static constexpr int SECOND_SWING_AFTER_LEVEL = 5;

    int SKILL1_ID;
    int SKILL2_ID;
    int currnetAnimNum = 0;
    float offsetY = 0; // template: height above the hero
    std::string targetAnimName;
    ef::BoxCollider2D* myCol = nullptr;
    ef::Transform* myTf = nullptr;
    ef::Transform* playerPos = nullptr;
    ef::Vector3 finalDir{};
    ef::Vector3 finalPosition{};

    MacesliceSkill1();
    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void DirectionSetting();
    void EventTest();
    void OnDisable() override;

    // The state name of swing 1 or 2 ("Skill_Maceslice01_01", "Skill_Maceslice01_02").
    static const std::string& SwingStateName(int _animNum);

private:
    void End();
    bool registered_ = false;
    bool running_ = false;
};
