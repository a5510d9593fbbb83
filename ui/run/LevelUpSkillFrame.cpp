/*
 * Fills one card from a BaseSkill. BaseSkillProperty stores the skill, then writes icon, title,
 * description, type tag, level and frame from its SkillInfo record. A skill with isCanUpgrade set
 * goes through ShowEvolution instead of the plain description and type, and that also fills
 * evolvedIcons_ for Update to rotate through. Awake has to read the type label before the first
 * skill is shown, because ResetTypeText puts back what it read. A tap leaves through OnClickCard.
 */
#include "ui/run/LevelUpSkillFrame.h"

#include "engine/core/Log.h"
#include "data/SkillInfo.h"
#include "data/SkillStatInfo.h"
#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "skills/BaseSkill.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/run/SkillIconName.h"
#include "ui/run/SkillPopup.h"

namespace {
ef::Register<LevelUpSkillFrame> reg("LevelUpSkillFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    // Takes the position by name or by number: "Skill2" and 1 both give SkillFrameType::Skill2.
    // The order of names must match the enum values, because the index found is cast to the enum.
    r.Setter("skillFrameType", [](LevelUpSkillFrame& f, const ef::Json& j, ef::FieldContext& ctx) {
        static constexpr const char* names[] = {"Skill1", "Skill2", "Skill3", "None"};
        for (int i = 0; i < 4; ++i)
            if ((j.is_string() && j.get<std::string>() == names[i]) || (j.is_number_integer() && j.get<int>() == i)) {
                f.skillFrameType = static_cast<SkillFrameType>(i);
                return;
            }
        ctx.Error("skillFrameType " + j.dump() + " is not one of Skill1, Skill2, Skill3, None");
    });
    r.Field("imgSkill", &LevelUpSkillFrame::imgSkill);
    r.Field("skillTypeFrame", &LevelUpSkillFrame::skillTypeFrame);
    r.Field("skillClick_Btn", &LevelUpSkillFrame::skillClick_Btn);
    r.Field("txtSkillTitle", &LevelUpSkillFrame::txtSkillTitle);
    r.Field("txtSkillExplane", &LevelUpSkillFrame::txtSkillExplane);
    r.Field("txtSkillType", &LevelUpSkillFrame::txtSkillType);
    r.Field("txtLevel", &LevelUpSkillFrame::txtLevel);
    r.Method("OnClickCard", &LevelUpSkillFrame::OnClickCard);
});
} // namespace

void LevelUpSkillFrame::Awake() {
    // Only the first text is kept; a later call would save a skill's type as if it were the
    // template's.
    if (txtSkillType && !typeTextKnown_) {
        templateTypeText_ = txtSkillType->text();
        typeTextKnown_ = true;
    }
}

void LevelUpSkillFrame::ResetTypeText() {
    // Until Awake has read the label there is nothing to restore, and an empty text would wipe it.
    if (typeTextKnown_) ShowTypeText(templateTypeText_);
}

void LevelUpSkillFrame::ShowTypeText(const std::string& skillType) {
    // The table's type key ("PASSIVE") is shown as its word in the current language.
    if (const int id = TextIds::SkillTypeText(skillType)) LocalizeLabel::Show(txtSkillType, id);
    else SetLabelText(txtSkillType, skillType);
}

void LevelUpSkillFrame::BaseSkillProperty(const std::shared_ptr<BaseSkill>& value) {
    baseSkill = value;
    // Icons of the previous skill go first, otherwise Update would keep cycling them on a reused
    // card.
    evolvedIcons_.clear();
    // The card keeps its look when pressed.
    if (skillClick_Btn) skillClick_Btn->ClearTweenTarget();
    if (!baseSkill) {
        if (imgSkill) imgSkill->set_spriteName("");
        SetLabelText(txtSkillTitle, "");
        SetLabelText(txtSkillExplane, "");
        SetLabelText(txtLevel, "");
        return;
    }
    auto info = baseSkill->CurrnetSkillInfo();
    // Without a record the card still shows the bare skill id as its title, so it stays
    // recognisable and can still be picked.
    if (!info) {
        std::string message = "LevelUpSkillFrame: skill '";
        message.append(baseSkill->SkillID).append("' has no record in Data/Skill");
        ef::Log::Error(message);
        if (imgSkill) imgSkill->set_spriteName("");
        SetLabelText(txtSkillTitle, baseSkill->SkillID);
        SetLabelText(txtSkillExplane, "");
        SetLabelText(txtLevel, "");
        return;
    }
    if (imgSkill) {
        SkillIconSpriteName(info->Skill_Img, spriteScratch_);
        imgSkill->set_spriteName(spriteScratch_);
    }
    LocalizeLabel::Show(txtSkillTitle, info->Skill_Name);
    if (baseSkill->isCanUpgrade) {
        ShowEvolution(*info);
    } else {
        int descId = info->Skill_Desc;
        // An equip skill takes its description from its current stat record, not from SkillInfo;
        // the id is 0 when that record is missing.
        if (baseSkill->IsEquipSkill) {
            auto stat = baseSkill->CurrentSkillStatInfo();
            descId = stat ? stat->SkillDesc : 0;
        }
        LocalizeLabel::Show(txtSkillExplane, descId);
        ShowTypeText(info->Skill_Type);
    }
    SetLabelText(txtLevel, std::to_string(baseSkill->NextLevel()));
    SkillFrameSetting(*info);
}

void LevelUpSkillFrame::ShowEvolution(const SkillInfo& info) {
    // The data key EVOLUSION_TEXT; the player reads the word for it, on the type tag.
    LocalizeLabel::Show(txtSkillType, TextIds::EVOLUTION);
    std::string names;
    if (info.Trait_List) {
        for (const std::string& id : *info.Trait_List) {
            auto form = TableManager::Instance()->GetSkillInfo(id);
            // A form without a record is left out of both the names and the icons, so the two
            // lists stay in step.
            if (!form) {
                ef::Log::Error("LevelUpSkillFrame: skill '" + info.Skill_ID + "' evolves into '" + id + "', which is not in Data/Skill");
                continue;
            }
            if (!names.empty()) names += " / ";
            names += StringConstants::GetString(form->Skill_Name);
            evolvedIcons_.push_back(SkillIconSpriteName(form->Skill_Img));
        }
    }
    if (names.empty()) LocalizeLabel::Show(txtSkillExplane, TextIds::EVOLUTION);
    else LocalizeLabel::Show(txtSkillExplane, TextIds::EVOLVES_INTO, {names});
    // With no form found this changes no sprite, and the skill's own icon set by BaseSkillProperty
    // stays.
    ShowEvolvedIcon(0);
}

void LevelUpSkillFrame::ShowEvolvedIcon(std::size_t index) {
    evolvedIconShown_ = index;
    evolvedIconSince_ = ef::Time::unscaledTime();
    if (imgSkill && index < evolvedIcons_.size()) imgSkill->set_spriteName(evolvedIcons_[index]);
}

void LevelUpSkillFrame::Update() {
    // One icon needs no rotation. The clock is the unscaled one because SkillPopup sets the time
    // scale to 0. With three icons the index runs 0, 1, 2 and then (2 + 1) % 3 = 0.
    if (evolvedIcons_.size() < 2 || ef::Time::unscaledTime() - evolvedIconSince_ < EVOLVED_ICON_SECONDS) return;
    ShowEvolvedIcon((evolvedIconShown_ + 1) % evolvedIcons_.size());
}

void LevelUpSkillFrame::SkillFrameSetting(const SkillInfo& _skillInfo) {
    if (!skillTypeFrame) return;
    skillTypeFrame->set_spriteName(_skillInfo.Skill_Type == SkillInfo::PASSIVE ? PASSIVE_FRAME : ACTIVE_FRAME);
}

void LevelUpSkillFrame::OnClickCard() {
    if (onPicked) {
        onPicked(this);
        return;
    }
    // A card with neither a listener nor a SkillPopup above it ignores the tap.
    if (SkillPopup* popup = gameObject()->GetComponentInParent<SkillPopup>()) popup->OnClickTraitsUp(this);
}
