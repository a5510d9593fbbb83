/*
 * Carries a skill from its table row to its launches. Init copies the row, UpdateSkill stacks one
 * stat record per level step, and the Calculate functions combine row and bonuses at each call, so
 * a new bonus counts at once. The caller drives the clock: AddTime runs it down, IsAffactable
 * reports the expiry, OnAction launches Count effectors and ResetTime begins the next wait. Live
 * effectors are tracked by SUID in a list that does not own them.
 */
#include "skills/BaseSkill.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Random.h"
#include "hero/Player.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillEffector.h"
#include "skills/SkillManager.h"
#include "stage/StageController.h"

namespace {
// Delay between the effectors of one launch.
constexpr float LAUNCH_INTERVAL = 0.1f;

Player* CurrentHero() {
    StageController* stage = StageController::TryGetInstance();
    return stage ? stage->player : nullptr;
}
} // namespace

// Only the first id sticks here; Init overwrites SkillID regardless.
void BaseSkill::SetSkillID(const std::string& _id) {
    if (SkillID.empty()) SkillID = _id;
}

// PrefabName is public and may be assigned directly, so the cached path is rebuilt when the name
// it was made from no longer matches.
const std::string& BaseSkill::SkillPrefabPath() const {
    if (prefabPath_.empty() || prefabPathName_ != PrefabName) {
        prefabPathName_ = PrefabName;
        prefabPath_ = std::string(PREFEB_PATH) + PrefabName;
    }
    return prefabPath_;
}

std::shared_ptr<BaseSkill> BaseSkill::SharedSelf() {
    if (auto owned = weak_from_this().lock()) return owned;
    // The aliasing constructor with an empty owner gives a non-null pointer that keeps nothing
    // alive; the caller must not hold it longer than the skill.
    return std::shared_ptr<BaseSkill>(std::shared_ptr<BaseSkill>(), this); // non-owning
}

void BaseSkill::Init(const std::shared_ptr<const SkillInfo>& InSkillInfo) {
    if (!InSkillInfo) {
        ef::Log::Error("BaseSkill.Init : no skill record for '" + SkillID + "' in Data/Skill");
        return;
    }
    Init(*InSkillInfo);
}

void BaseSkill::Init(const SkillInfo& InSkillInfo) {
    // Lifts the initial -1 to 0 so that level can index affectList; a level already reached is
    // kept.
    if (level < 0) level = 0;
    basicInfo = InSkillInfo.basicInfo;
    isCanUpgrade = false;
    IsEquipSkill = true;
    Count = BaseCount = basicInfo.Count;
    SkillID = InSkillInfo.Skill_ID;
    MoveSpeed = basicInfo.Speed;
    PrefabName = basicInfo.PrefabName;
    affectList = InSkillInfo.AffectList.value_or(std::vector<std::string>{});
    PenetRate = 1;
    EMoveSpeed = basicInfo.EMoveSpeed;
    // Needs basicInfo from above. The first launch therefore waits a full cooldown.
    runTime = CalculateCoolTime();
    if (InSkillInfo.Skill_ID == "SKILL_FIREBALL04") isFireball4Skill = true;
    effector.clear();
}

// --- Figures: base + base x bonus ---

float BaseSkill::CalculateCoolTime() const { return basicInfo.CoolTime + basicInfo.CoolTime * CoolTime; }
// With Scale 2, a SkillRange bonus of 0.5 gives 3 and one of -0.5 gives 1.
float BaseSkill::CalculateSkillRangeFigure() const { return basicInfo.Scale + basicInfo.Scale * SkillRange; }
float BaseSkill::CalculateBulletSpeedFigure() const { return basicInfo.Speed + basicInfo.Speed * BulletSpeed; }
float BaseSkill::CalculateHoldingTime() const { return basicInfo.Holding + basicInfo.Holding * HoldingTime; }
float BaseSkill::CalculateRotationSpeedFigure() const { return basicInfo.Rotaion + basicInfo.Rotaion * RotationSpeed; }

// Each call draws for a critical again and overwrites bCritical, so call it once per hit and read
// IsCritical() before the next call. Damage 10 with a bonus of 0.2 gives 12, or 18 on a critical
// at the default multiplier.
float BaseSkill::CalculateAttackFigure() {
    float damage = basicInfo.Damage + basicInfo.Damage * Damage;
    if (Critical()) damage *= criticalMultiplier;
    return damage;
}

bool BaseSkill::Critical() {
    bCritical = false;
    const int draw = ef::Random::Range(1, 100); // 1..99
    // A chance of 0 never wins, as the lowest draw is 1; 0.25 wins on 25 of the 99 draws.
    if (CriticalChance * 100.0f >= static_cast<float>(draw)) {
        bCritical = true;
        return true;
    }
    return false;
}

// Not clamped: a cooldown bonus gained mid-wait shortens the divisor but not runTime, so the share
// can exceed 1.
float BaseSkill::CoolTimeAmount() const {
    const float cool = CalculateCoolTime();
    return cool != 0 ? runTime / cool : 0.0f;
}

std::shared_ptr<const SkillInfo> BaseSkill::CurrnetSkillInfo() const {
    TableManager* tables = TableManager::TryGetInstance();
    return tables ? tables->GetSkillInfo(SkillID) : nullptr;
}

std::shared_ptr<const SkillStatInfo> BaseSkill::CurrentSkillStatInfo() const {
    // level counts the steps already taken, so it is also the index of the next one. The negative
    // test must precede the cast to size_t.
    if (level < 0 || level >= static_cast<int>(affectList.size())) return nullptr;
    TableManager* tables = TableManager::TryGetInstance();
    return tables ? tables->GetSkillStatInfo(affectList[static_cast<std::size_t>(level)]) : nullptr;
}

int BaseSkill::TraitChangeLevel() const {
    auto info = CurrnetSkillInfo();
    return info ? info->Trait_Change_Level : 0;
}

// --- Cooldown clock ---

void BaseSkill::AddTime(float deltaTime) {
    if (!isShieldEquip) runTime -= deltaTime;
}

bool BaseSkill::IsAffactable() {
    // Exactly 0 is not ready yet. Success sets the clock to 0, so a second call answers false
    // until AddTime takes more off; ResetTime is what starts a full wait.
    if (runTime < 0) {
        runTime = 0;
        return true;
    }
    return false;
}

void BaseSkill::ResetTime() { runTime = CalculateCoolTime(); }

// --- Launch ---

void BaseSkill::LaunchEffector(const std::string& path) {
    SkillManager* manager = SkillManager::TryGetInstance();
    if (!manager) return;
    SkillEffector* e = manager->GetSkillEffector(this, path);
    if (!e) return;
    e->Action(nullptr);
}

void BaseSkill::OnAction() {
    // A skill without cooldown keeps its one launch: once isCreated is set, later calls do
    // nothing.
    if ((isNonCoolTime && isCreated) || isShieldEquip) return;
    if (Count <= 0) return;
    const std::string& path = SkillPrefabPath();
    // The count of this launch: an effector may change Count while it is being launched (the
    // barrage fireball switches to thirty shots), which applies from the next launch on.
    const int count = Count;
    // The first effector starts at once and the rest are scheduled: a count of 3 launches at 0,
    // 0.1 and 0.2 seconds.
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            SkillManager* manager = SkillManager::TryGetInstance();
            SkillEffector* e = manager ? manager->GetSkillEffector(this, path) : nullptr;
            if (e) {
                e->Action(nullptr);
                if (isNonCoolTime) nonCoolTimeEffector = ef::Handle<SkillEffector>(e);
            }
            isCreated = true;
            if (isShieldSkill) return; // the effector's own Action may have made this a shield skill
            continue;
        }
        // Only `this` is captured (no allocation); the owner token skips the call once the skill
        // object is gone, e.g. replaced by its evolution.
        ef::DelayedCall::After(
            static_cast<float>(i) * LAUNCH_INTERVAL,
            [this] {
                // Tested when the delay ends, not when it is scheduled, so the flag can still
                // change in between. The immediate first shot is not held back by it.
                if (isFireball4Skill && !isFireball4SkillEnable) return;
                LaunchEffector(SkillPrefabPath());
            },
            false, this);
    }
}

// --- Level steps ---

void BaseSkill::UpdateSkill() {
    auto info = CurrnetSkillInfo();
    if (!info) {
        ef::Log::Error("BaseSkill.UpdateSkill : no skill record for '" + SkillID + "' in Data/Skill");
        return;
    }
    const bool passive = info->IsPassive();
    // The last level index that still takes a stat record. With Trait_Change_Level 5 an active
    // skill gets 3 and applies entries 0 to 3, while a passive gets 5 and applies 0 to 5.
    const int b = info->Trait_Change_Level - (passive ? 0 : 2);
    if (level <= b) {
        if (level >= 0 && level < static_cast<int>(affectList.size())) {
            auto stat = TableManager::Instance()->GetSkillStatInfo(affectList[static_cast<std::size_t>(level)]);
            if (!stat) {
                ef::Log::Error("BaseSkill.UpdateSkill : stat record '" + affectList[static_cast<std::size_t>(level)] +
                             "' of '" + SkillID + "' is missing in Data/SKill_Stats");
            } else {
                // A passive gives its step to the hero's current skills as well as to itself;
                // without a stage or hero only the passive changes.
                if (passive)
                    if (Player* hero = CurrentHero())
                        for (const auto& s : hero->CurrentSkillList()) if (s) s->ApplyStat(*stat);
                ApplyStat(*stat);
            }
        } else {
            ef::Log::Error("BaseSkill.UpdateSkill : AFFECTlIST of '" + SkillID + "' has no entry " +
                         std::to_string(level) + " (Data/Skill)");
        }
    }
    // Advances even when no record was applied. The test below sees the new level: with b = 3, the
    // step from 2 to 3 already sets isCanUpgrade.
    level += 1;
    if (level >= b) isCanUpgrade = true;
}

// --- Stat application ---

void BaseSkill::ApplyStat(const SkillStatInfo& s) { AddSkillBonus(*this, s, AnySkillBonusField); }

void BaseSkill::UnApplyStat(const SkillStatInfo& s) { AddSkillBonus(*this, s, AnySkillBonusField, true); }

void BaseSkill::ApplyStat(const PassiveSkill& p) {
    AddSkillBonus(*this, p, [](const SkillBonusField& f) { return f.passiveCarries; });
}

// --- Effector registry ---

void BaseSkill::RegisterEffector(SkillEffector* InEffector) {
    if (!InEffector) return;
    // A SUID already listed is ignored, so registering twice is harmless. The stored pointer is
    // raw: unregister an effector before it is destroyed.
    for (const auto& entry : effector) if (entry.first == InEffector->SUID) return;
    effector.emplace_back(InEffector->SUID, InEffector);
}

void BaseSkill::UnRegisterEffector(SkillEffector* InEffector) {
    if (!InEffector) return;
    auto it = std::find_if(effector.begin(), effector.end(), [&](const auto& e) { return e.first == InEffector->SUID; });
    // Removal copies the last entry over this one and drops the tail, which avoids shifting but
    // does not keep the order.
    if (it == effector.end()) return;
    *it = effector.back();
    effector.pop_back();
}

void BaseSkill::NonCoolTimeSkillEvolusionEvent() {
    // The effector is switched off, not destroyed. isCreated stays set, so OnAction does not
    // launch this skill again while isNonCoolTime holds.
    if (SkillEffector* e = nonCoolTimeEffector.get())
        if (e->gameObject()) e->gameObject()->SetActive(false);
    nonCoolTimeEffector.reset();
}
