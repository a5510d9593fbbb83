#pragma once
// A small summary icon of a skill with its level, used by the in-run settings and the result
// popups to list what the hero carries.
#include <memory>

#include "engine/core/Component.h"

namespace ef {
class UILabel;
class UISprite;
}
class BaseSkill;

class InGamePopupSettingSkillFrame : public ef::Behaviour {
public:
    ef::UISprite* skill_Img = nullptr;
    ef::UILabel* skill_Level = nullptr;
    std::shared_ptr<BaseSkill> SelectedBaseSkill;

    // Icon = the skill's Skill_Img, level = its current level; no skill leaves the frame as it was.
    void Init(const std::shared_ptr<BaseSkill>& _baseSkill);
    void ActiveFrame();
    void DisableFrame();
    // Shows the frame when it has a skill, hides it otherwise.
    void CheckSkillFrame();
};
