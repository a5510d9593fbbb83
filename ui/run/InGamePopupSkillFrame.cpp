/*
 * Shows one skill in a HUD slot and keeps its cooldown overlay current. Init takes the skill,
 * draws the icon, stars and overlay, and registers the slot for per-frame updates if there is a
 * cooldown to show. MainUpdate then copies the skill's cooldown amount into the overlay. The
 * updating_ flag records the registration, which outlives a reset and is removed through
 * StopUpdates, at the latest when the slot is destroyed.
 */
#include "ui/run/InGamePopupSkillFrame.h"

#include "app/UpdateManager.h"
#include "data/SkillInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UISprite.h"
#include "skills/BaseSkill.h"
#include "ui/run/SkillIconName.h"
#include "ui/run/SkillTierStars.h"

namespace {
ef::Register<InGamePopupSkillFrame> reg("InGamePopupSkillFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("skill_img", &InGamePopupSkillFrame::skill_img);
    r.Field("skillCoolTimeAmount_img", &InGamePopupSkillFrame::skillCoolTimeAmount_img);
});
} // namespace

void InGamePopupSkillFrame::Awake() {
    if (!skill_img) skill_img = gameObject()->GetComponent<ef::UISprite>();
}

void InGamePopupSkillFrame::OnDestroy() { StopUpdates(); }

void InGamePopupSkillFrame::Init(const std::shared_ptr<BaseSkill>& _baseSkill, SkillType _skillType) {
    // A null skill changes nothing: the slot keeps what it showed before.
    if (!_baseSkill) return;
    if (!skill_img) skill_img = gameObject()->GetComponent<ef::UISprite>();
    currentBaseSkill = _baseSkill;
    // MainUpdate ignores the slot while this is false, so it stays off until the new skill is
    // fully set up.
    isInit = false;
    if (skill_img) {
        auto info = _baseSkill->CurrnetSkillInfo();
        skill_img->set_spriteName(SkillIconSpriteName(info ? info->Skill_Img : std::string()));
    }
    skillType = _skillType;
    {
        auto info = _baseSkill->CurrnetSkillInfo();
        ShowTierStars(gameObject(), skillType == SkillType::Passive || !info ? 0 : SkillTier(info->Skill_Img));
    }
    const bool showCooldown = skillType != SkillType::Passive && !_baseSkill->isNonCoolTime;
    if (skillCoolTimeAmount_img) {
        skillCoolTimeAmount_img->gameObject()->SetActive(showCooldown);
        // Filled here as well, so a reused slot does not show the previous skill's cooldown until
        // its next update.
        if (showCooldown) skillCoolTimeAmount_img->fillAmount = _baseSkill->CoolTimeAmount();
    }
    if (showCooldown && !updating_) {
        // One registration per slot: a slot set up again keeps its entry.
        if (UpdateManager* updates = UpdateManager::Instance()) {
            updates->AddUpdate(this);
            updating_ = true;
        }
    }
    isInit = true;
}

// Leaves the UpdateManager entry in place: with isInit false each update returns at once, and a
// later Init finds updating_ still set and does not register twice.
void InGamePopupSkillFrame::ResetSkillFrame() {
    gameObject()->SetActive(false);
    currentBaseSkill.reset();
    skillType = SkillType::None;
    isInit = false;
}

void InGamePopupSkillFrame::CheckSkillFrame() {
    if (currentBaseSkill) gameObject()->SetActive(true);
    else ResetSkillFrame();
}

void InGamePopupSkillFrame::MainUpdate(float deltaTime) {
    (void)deltaTime;
    if (!isInit) return;
    if (!currentBaseSkill) {
        StopUpdates();
        return;
    }
    if (skillCoolTimeAmount_img) skillCoolTimeAmount_img->fillAmount = currentBaseSkill->CoolTimeAmount();
}

void InGamePopupSkillFrame::StopUpdates() {
    if (!updating_) return;
    // Cleared before removal, so a repeated call does nothing; TryGetInstance allows for the
    // manager being gone at teardown.
    updating_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}
