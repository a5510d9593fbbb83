/*
 * Holds the hero's skills during a run and keeps their stat bonuses consistent whatever order
 * things are gained in. A new passive or stat is applied to the active skills already held and
 * remembered in a list, and a new active skill takes in everything those lists hold. Acquire adds
 * a skill object, while Update levels the held skill with the same id or acquires it if there is
 * none. An active skill that reaches its last level is removed and its evolved forms are put up
 * for choice.
 */
#include "hero/HeroSkillSlots.h"

#include <algorithm>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "data/TableManager.h"
#include "engine/core/Time.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillManager.h"
#include "stage/RunScreens.h"
#include "stage/StageController.h"

void HeroSkillSlots::Clear() {
    skillList.clear();
    passiveSkillList.clear();
    buyTraitsList.clear();
    applyStatList.clear();
}

void HeroSkillSlots::Tick(float _deltaTime) {
    // The size is read again on each pass, so the loop stays valid if an action appends a skill
    // and the vector reallocates.
    for (std::size_t i = 0; i < skillList.size(); ++i) {
        BaseSkill* skill = skillList[i].get();
        if (!skill) continue;
        skill->AddTime(_deltaTime);
        if (skill->IsAffactable()) {
            skill->OnAction();
            skill->ResetTime();
        }
    }
}

void HeroSkillSlots::AddApplyStatName(const std::string& _id) {
    // An id counts once: a repeat would apply its stat a second time to every skill.
    if (std::find(applyStatList.begin(), applyStatList.end(), _id) != applyStatList.end()) return;
    auto stat = TableManager::Instance()->GetSkillStatInfo(_id);
    for (const auto& s : skillList)
        if (s) s->ApplyStat(stat);
    applyStatList.push_back(_id);
}

void HeroSkillSlots::RemoveApplyStatName(const std::string& _id) {
    auto it = std::find(applyStatList.begin(), applyStatList.end(), _id);
    // Only an id that was applied is undone, so UnApplyStat always pairs with an earlier
    // AddApplyStatName.
    if (it == applyStatList.end()) return;
    auto stat = TableManager::Instance()->GetSkillStatInfo(_id);
    for (const auto& s : skillList)
        if (s) s->UnApplyStat(stat);
    applyStatList.erase(it);
}

std::vector<std::shared_ptr<BaseSkill>> HeroSkillSlots::ActiveSkills() const {
    std::vector<std::shared_ptr<BaseSkill>> out;
    for (const auto& s : skillList) {
        if (!s) continue;
        auto info = s->CurrnetSkillInfo();
        if (info && info->Skill_Type == SkillInfo::ACTIVE) out.push_back(s);
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<PassiveSkill>>> HeroSkillSlots::PassiveSkills() const {
    // Having no passives is reported as nullopt, never as an empty list.
    if (passiveSkillList.empty()) return std::nullopt;
    return passiveSkillList;
}

bool HeroSkillSlots::Acquire(const std::shared_ptr<BaseSkill>& _skill) {
    if (!_skill) {
        ef::Log::Error("Player AcquireSkill: no skill object (the skill manager could not supply it)");
        return false;
    }
    // This compares objects, not ids; matching by SkillID is done in Update.
    if (std::find(skillList.begin(), skillList.end(), _skill) != skillList.end()) return false;
    auto info = _skill->CurrnetSkillInfo();
    if (info && info->Skill_Type == SkillInfo::PASSIVE) EquipPassive(_skill);
    else EquipActive(_skill);
    EventManager::Instance()->InvokeEvent(EventNames::After_SkillLevelUp_Event);
    return true;
}

void HeroSkillSlots::EquipPassive(const std::shared_ptr<BaseSkill>& _skill) {
    auto passive = std::dynamic_pointer_cast<PassiveSkill>(_skill);
    if (!passive) {
        ef::Log::Error("Player PassiveSkillEquip: '" + _skill->SkillID + "' is not a passive skill object");
        return;
    }
    if (std::find(passiveSkillList.begin(), passiveSkillList.end(), passive) != passiveSkillList.end()) return;
    auto info = passive->CurrnetSkillInfo();
    if (info) passive->Init(*info);
    // Reaches only the skills held now; the push into passiveSkillList below lets EquipActive pass
    // the bonus to later ones.
    for (const auto& s : skillList)
        if (s) s->ApplyStat(*passive);
    owner_.ApplyStat(*passive);
    passiveSkillList.push_back(passive);
}

void HeroSkillSlots::EquipActive(const std::shared_ptr<BaseSkill>& _skill) {
    if (_skill->SkillID.empty()) ef::Log::Debug("Is Empty SKillID In Player AcquireSkill");
    // Catches up on all bonuses gained before this skill, before Init and the first action run.
    for (const auto& trait : buyTraitsList)
        if (trait) _skill->ApplyStat(*trait);
    for (const auto& passive : passiveSkillList)
        if (passive) _skill->ApplyStat(*passive);
    for (const std::string& id : applyStatList) _skill->ApplyStat(TableManager::Instance()->GetSkillStatInfo(id));
    auto info = _skill->CurrnetSkillInfo();
    // Only skills with a positive change level are registered, the same ones Update is willing to
    // level.
    if (info && info->Trait_Change_Level > 0) SkillManager::Instance()->AddSkill(_skill);
    if (info) _skill->Init(*info);
    skillList.push_back(_skill);
    // The first action fires at once instead of waiting for Tick to find the skill ready.
    _skill->OnAction();
}

void HeroSkillSlots::Update(const std::shared_ptr<BaseSkill>& _skill) {
    if (!_skill) return;
    std::shared_ptr<BaseSkill> found;
    bool passive = false;
    for (const auto& s : skillList)
        if (s && s->SkillID == _skill->SkillID) { found = s; break; }
    for (const auto& p : passiveSkillList)
        if (p && p->SkillID == _skill->SkillID) { found = p; passive = true; break; }
    if (!found) {
        Acquire(_skill);
        return;
    }
    // The held skill's info decides, not that of the object passed in, which serves only for its
    // id here.
    auto info = found->CurrnetSkillInfo();
    if (!info || info->Trait_Change_Level <= 0) return;
    if (passive) UpdatePassive(std::static_pointer_cast<PassiveSkill>(found));
    else UpdateActive(found);
}

void HeroSkillSlots::UpdatePassive(const std::shared_ptr<PassiveSkill>& _skill) {
    auto info = _skill->CurrnetSkillInfo();
    // With a change level of 5, a passive at level 4 is raised once more and one at level 5 stays
    // as it is.
    if (info && _skill->level < info->Trait_Change_Level) _skill->UpdateSkill();
}

void HeroSkillSlots::UpdateActive(const std::shared_ptr<BaseSkill>& _skill) {
    auto info = _skill->CurrnetSkillInfo();
    if (!info) return;
    const int T = info->Trait_Change_Level;
    // With T at 5, levels up to 2 are raised, since 2 + 1 is below 4; at level 3 the skill evolves
    // instead.
    if (_skill->level + 1 < T - 1) {
        _skill->UpdateSkill();
        return;
    }
    // Evolution: the skill makes way for its evolved forms, offered on the choice screen.
    if (_skill->isNonCoolTime) _skill->NonCoolTimeSkillEvolusionEvent();
    const std::shared_ptr<BaseSkill> keep = _skill; // the caller's reference may be one of the lists
    skillList.erase(std::remove(skillList.begin(), skillList.end(), keep), skillList.end());
    SkillManager* manager = SkillManager::Instance();
    manager->RemoveSkill(keep);
    StageController* stage = StageController::Instance();
    stage->summary.evolutions += 1;
    // Drops offers left from an earlier evolution, so the list holds only this skill's forms.
    stage->evolutionList.clear();
    if (info->Trait_List) {
        for (const std::string& id : *info->Trait_List) {
            auto evolved = TableManager::Instance()->GetSkillInfo(id);
            if (!evolved) {
                ef::Log::Error("Player: skill '" + info->Skill_ID + "' evolves into '" + id + "', which is not in Data/Skill");
                continue;
            }
            // A form the manager cannot create is left out, so the list never holds null.
            if (auto created = manager->CreateSkill(*evolved, false, -1)) stage->evolutionList.push_back(created);
        }
    }
    if (RunScreens* screens = RunScreens::Current()) screens->ShowSkillChoice();
    // Stops scaled game time once the choice is put up; this class does not start it again.
    ef::Time::set_timeScale(0);
}
