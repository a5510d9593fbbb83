/*
 * Fills a perk's bonus fields from its skill row and, at each level-up, adds one stat record to
 * the hero, to the skills in the hero's current list and to the perk's own total. level is both
 * the index of the next affectList entry and the number of steps taken since Init.
 */
#include "skills/PassiveSkill.h"

#include "engine/core/Log.h"
#include "data/TableManager.h"
#include "hero/Player.h"
#include "skills/SkillManager.h"
#include "stage/StageController.h"

void PassiveSkill::Init(const SkillInfo& InSkillInfo) {
    level = 0;
    isCanUpgrade = false;
    IsEquipSkill = true;
    const BasicInfo& b = InSkillInfo.basicInfo;
    SkillID = InSkillInfo.Skill_ID;
    PrefabName = b.PrefabName;
    basicInfo = b;
    affectList = InSkillInfo.AffectList.value_or(std::vector<std::string>{});
    MaxHp = b.MaxHp;
    // The first level's bonuses come from the skill row, held in the fields that the hero and
    // later levels add up (Hp takes the row's MaxHp).
    for (const SkillBonusField& f : kSkillBonusFields) {
        if (f.firstReal) this->*f.real = b.*f.firstReal;
        else if (f.firstWhole) this->*f.whole = b.*f.firstWhole;
    }
}

void PassiveSkill::UpdateSkill() {
    // A true isCanUpgrade means that the perk is finished, so further calls change nothing.
    if (isCanUpgrade) return;
    auto info = CurrnetSkillInfo();
    if (!info) {
        ef::Log::Error("PassiveSkill.UpdateSkill : no skill record for '" + SkillID + "' in Data/Skill");
        return;
    }
    const int T = info->Trait_Change_Level;
    if (level < T) {
        if (level >= 0 && level < static_cast<int>(affectList.size())) {
            const std::string& id = affectList[static_cast<std::size_t>(level)];
            if (auto stat = TableManager::Instance()->GetSkillStatInfo(id)) {
                StageController* stage = StageController::TryGetInstance();
                if (Player* hero = stage ? stage->player : nullptr) {
                    hero->ApplyStat(*stat);
                    for (const auto& s : hero->CurrentSkillList()) if (s) s->ApplyStat(*stat);
                }
                ApplyStat(*stat);
            } else {
                ef::Log::Error("PassiveSkill.UpdateSkill : stat record '" + id + "' of '" + SkillID +
                             "' is missing in Data/SKill_Stats");
            }
        } else {
            ef::Log::Error("PassiveSkill.UpdateSkill : AFFECTlIST of '" + SkillID + "' has no entry " +
                         std::to_string(level) + " (Data/Skill)");
        }
    }
    // The level also rises when a record was missing and only logged, so a gap in the tables costs
    // one bonus and does not hold the perk at that level.
    level += 1;
    // With T = 5 the updates use entries 0 to 3; the fourth raises level to 4, which is T - 1, and
    // the perk leaves the offers.
    if (level >= T - 1) {
        if (SkillManager* manager = SkillManager::TryGetInstance()) manager->RemoveSkill(this);
        isCanUpgrade = true;
    }
}
