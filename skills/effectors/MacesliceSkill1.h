#pragma once
// A mace swing beside the hero, on the side the hero last moved towards, following the hero. From
// skill level 6 on the second, stronger swing plays. The swing animation opens and closes the hit
// windows; the end of the awaited swing state returns it.
#include <string>

#include "engine/core/Math.h"
#include "skills/effectors/MaceEffector.h"

class MacesliceSkill1 : public MaceSwingEffector {
public:
    static constexpr const char* MACE_ANIM_NAME = "Skill_Maceslice01_0{0}";
    // Skill levels above this play the second swing.
    static constexpr int SECOND_SWING_AFTER_LEVEL = 5;

    int SKILL2_ID;
    int currnetAnimNum = 0;
    float offsetY = 0; // template: height above the hero
    std::string targetAnimName;
    ef::Transform* playerPos = nullptr;
    ef::Vector3 finalDir{};
    ef::Vector3 finalPosition{};

    MacesliceSkill1();
    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void DirectionSetting();
    void EventTest();

    // The state name of swing 1 or 2 ("Skill_Maceslice01_01", "Skill_Maceslice01_02").
    static const std::string& SwingStateName(int _animNum);
};
