#pragma once
// One slot of the HUD's skill rows: the skill's icon and, for active skills with a cooldown, a
// radial overlay whose fill follows the skill's cooldown every frame.
#include <memory>

#include "app/UpdateInterfaces.h"
#include "data/DataEnums.h"
#include "engine/core/Component.h"

namespace ef {
class UISprite;
}
class BaseSkill;

class InGamePopupSkillFrame : public ef::Behaviour, public IUpdateable {
public:
    // Widgets set by the template (skill_img falls back to the sprite on the slot itself).
    ef::UISprite* skill_img = nullptr;
    ef::UISprite* skillCoolTimeAmount_img = nullptr;

    SkillType skillType = SkillType::None;
    std::shared_ptr<BaseSkill> currentBaseSkill;
    bool isInit = false;

    void Awake() override;
    void OnDestroy() override;

    void Init(const std::shared_ptr<BaseSkill>& _baseSkill, SkillType _skillType);
    // Hidden, no skill, type None, not set up.
    void ResetSkillFrame();
    // Shows the slot when it has a skill, resets it otherwise.
    void CheckSkillFrame();
    void MainUpdate(float deltaTime) override;

private:
    void StopUpdates();
    bool updating_ = false;
};
