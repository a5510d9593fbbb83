/*
 * Fills a small icon-and-level widget from a skill and remembers that skill, so that
 * CheckSkillFrame can later show or hide the frame. What Init draws is a snapshot: a level gained
 * afterwards appears once Init runs again.
 */
#include "ui/run/InGamePopupSettingSkillFrame.h"

#include <string>

#include "data/SkillInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "skills/BaseSkill.h"
#include "ui/UIToolkit.h"
#include "ui/run/SkillIconName.h"

namespace {
ef::Register<InGamePopupSettingSkillFrame> reg("InGamePopupSettingSkillFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("skill_Img", &InGamePopupSettingSkillFrame::skill_Img);
    r.Field("skill_Level", &InGamePopupSettingSkillFrame::skill_Level);
});
} // namespace

void InGamePopupSettingSkillFrame::Init(const std::shared_ptr<BaseSkill>& _baseSkill) {
    if (!_baseSkill) return;
    auto info = _baseSkill->CurrnetSkillInfo();
    // A skill without info still sets the sprite, through whatever SkillIconSpriteName gives for
    // an empty name, so a reused frame does not keep its previous icon.
    if (skill_Img) skill_Img->set_spriteName(SkillIconSpriteName(info ? info->Skill_Img : std::string()));
    SetLabelText(skill_Level, std::to_string(_baseSkill->CurrentLevel()));
    SelectedBaseSkill = _baseSkill;
}

void InGamePopupSettingSkillFrame::ActiveFrame() { gameObject()->SetActive(true); }

void InGamePopupSettingSkillFrame::DisableFrame() { gameObject()->SetActive(false); }

void InGamePopupSettingSkillFrame::CheckSkillFrame() {
    if (SelectedBaseSkill) ActiveFrame();
    else DisableFrame();
}
